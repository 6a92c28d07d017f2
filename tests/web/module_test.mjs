// The web page's module against imset-query, byte for byte: the JSON and
// the text of the shipped example queries, of seeded random queries over
// digits and over names, of random queries over six to eight variables with
// certificates (the LP engine in WebAssembly), and the messages of
// malformed queries.
// Usage: node module_test.mjs WEB_DIR IMSET_QUERY DATA_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [webDir, program, dataDir] = process.argv.slice(2);
if (!fs.existsSync(program)) {
  console.error(`${program} is missing: build imset-query first (cmake --workflow --preset dev)`);
  process.exit(1);
}
const createImsetModule = createRequire(import.meta.url)(path.resolve(webDir, 'imset_web.js'));
const module = await createImsetModule({ wasmBinary: fs.readFileSync(path.join(webDir, 'imset_web.wasm')) });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'imset-web-'));
let failures = 0;

function expectEqual(actual, expected, what) {
  if (actual === expected) return;
  failures += 1;
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at += 1;
  console.error(`FAIL ${what}: differs at character ${at}\n  module:  ${JSON.stringify(actual.slice(at, at + 200))}` +
                `\n  program: ${JSON.stringify(expected.slice(at, at + 200))}`);
}

// imset-query on `text` saved as `name`: its stdout, stderr lines without
// the program's name, and status.
function native(name, text, flags) {
  fs.writeFileSync(path.join(work, name), text);
  const run = spawnSync(program, ['-q', ...flags, name], { cwd: work, encoding: 'utf8', maxBuffer: 1 << 30 });
  const said = run.stderr.split('\n').filter((line) => line !== '').map((line) => line.replace(/^imset-query: /, ''));
  return { out: run.stdout, said, status: run.status };
}

function ask(name, text, more = {}) { return JSON.parse(module.ask(text, JSON.stringify({ source: name, ...more }))); }

// The JSON lines and the text of every query in `text` (the page asks for
// the implied statements: imset-query's --implied), with --certify when
// asked.
function compareAnswers(name, text, { certify = false, rules = 'structural' } = {}) {
  const asked = ask(name, text, { certify, rules });
  if (asked.status !== 0) {
    failures += 1;
    console.error(`FAIL ${name}: status ${asked.status}: ${asked.errors.join('; ')}`);
    return asked;
  }
  const flags = [...(certify ? ['--certify'] : []), '--rules', rules];
  const json = native(name, text, ['--json', '--implied', ...flags]);
  expectEqual(asked.answers.map((a) => JSON.stringify(a.json) + '\n').join(''), json.out, `${name} --json`);
  const words = native(name, text, ['--implied', ...flags]);
  expectEqual(asked.answers.map((a) => a.text).join('') + asked.tally + '\n', words.out, `${name} --implied`);
  return asked;
}

// A seeded generator, so that a failure can be asked again.
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

// Random queries over five variables (or `n`), up to `most` statements
// each: set statements in the compact form (names: the long form), no statement asked twice, now and
// then a comment or a blank line.
function randomQueries(count, seed, names, n = 5, most = 4) {
  const random = generator(seed);
  const lines = names ? [`variables: ${names.join(' ')}`] : [];
  const written = (set) => set.map((e) => (names ? names[e] : String(e))).join(names ? ', ' : '');
  for (let q = 0; q < count; q += 1) {
    if (random(10) === 0) lines.push(random(2) ? '' : '# a comment');
    const seen = new Set();
    const statements = [];
    for (let s = 1 + random(most); s > 0; s -= 1) {
      const a = [], b = [], c = [];
      for (let e = 0; e < n; e += 1) [a, b, c, [], []][random(5)].push(e);
      if (a.length === 0 || b.length === 0) continue;
      const key = [written(a), written(b)].sort().join('/') + '|' + written(c);
      if (seen.has(key)) continue;
      seen.add(key);
      const sign = random(3) === 0 ? '-' : '+';
      statements.push(names ? `${sign}${written(a)} _||_ ${written(b)}${c.length ? ' | ' + written(c) : ''}`
                            : `${sign}${written(a)},${written(b)}${c.length ? '|' + written(c) : ''}`);
    }
    if (statements.length > 0) lines.push(statements.join(' '));
  }
  return lines.join('\n') + '\n';
}

// Random information inequalities over n variables: a few H( ) and I( )
// terms with small coefficients on each side (or a side against 0), now
// and then a constraint.
function randomInequalities(count, seed, n) {
  const random = generator(seed);
  const set = (from) => from.map(String).join('');
  const term = () => {
    let a, b, c;
    do {
      [a, b, c] = [[], [], []];
      for (let e = 0; e < n; e += 1) [a, b, c, [], []][random(5)].push(e);
    } while (a.length === 0);
    const coefficient = ['', '', '2', '1/2 ', '3 '][random(5)];
    if (b.length === 0 || random(3) === 0) return `${coefficient}H(${set(a)}${b.length ? '|' + set(b) : ''})`;
    return `${coefficient}I(${set(a)};${set(b)}${c.length ? '|' + set(c) : ''})`;
  };
  const side = () => Array.from({ length: 1 + random(3) }, term).join(' + ');
  const lines = [];
  for (let q = 0; q < count; q += 1) {
    const given = random(4) === 0 ? ` given ${n - 1} -> 0 -> 1` : '';
    // A sum of terms is nonnegative: a third are Shannon-type for sure.
    const relation = random(3) === 0 ? `${side()} >= 0` : `${side()} ${['<=', '>=', '='][random(3)]} ${side()}`;
    lines.push(relation + given);
  }
  return lines.join('\n') + '\n';
}

const loaded = JSON.parse(module.load('/no/such/types.txt'));
if (!(loaded.error ?? '').includes('/no/such/types.txt')) {
  failures += 1;
  console.error(`FAIL a missing types file is not named: ${JSON.stringify(loaded)}`);
}
// Asked without ray types, the module says what imset-query says where no
// shipped types are to be found (a copy of it in a folder of its own).
{
  const copy = path.join(work, 'bin', 'imset-query');
  fs.mkdirSync(path.dirname(copy));
  fs.copyFileSync(program, copy);
  fs.chmodSync(copy, 0o755);
  const run = spawnSync(copy, ['-q', '-e', '+0,1 -0,2'], { encoding: 'utf8' });
  const reply = ask('query', '+0,1 -0,2\n');
  expectEqual(`${reply.status} ${reply.errors.join('; ')}`, `${run.status} ${run.stderr.replace(/^imset-query: /, '').trim()}`,
              'no ray types');
}
module.FS.writeFile('/extreme-rays-types.txt', fs.readFileSync(path.join(webDir, 'extreme-rays-types.txt')));
expectEqual(module.load('/extreme-rays-types.txt'), '{"loaded":1319}', 'loading the shipped types');

compareAnswers('example-queries.txt', fs.readFileSync(path.join(dataDir, 'example-queries.txt'), 'utf8'));
compareAnswers('example-inequalities.txt', fs.readFileSync(path.join(dataDir, 'example-inequalities.txt'), 'utf8'));
for (const n of [4, 5, 6]) {
  const { answers } = compareAnswers(`inequalities-${n}.txt`, randomInequalities(20, 40 + n, n));
  const proved = answers.filter((a) => a.json.shannon).length;
  if (proved === 0 || proved === answers.length) {
    failures += 1;
    console.error(`FAIL inequalities-${n}: ${proved} of ${answers.length} proved: proofs and counterexamples wanted`);
  }
}
compareAnswers('random.txt', randomQueries(10000, 20261209));
compareAnswers('named.txt', randomQueries(1000, 17, ['smoke', 'tar', 'cancer', 'genes', 'age']));
compareAnswers('five-certified.txt', randomQueries(200, 55, null, 5), { certify: true });
let withoutModel = 0;
for (const [n, count] of [[6, 60], [7, 30], [8, 12]]) {
  const { answers } = compareAnswers(`certified-${n}.txt`, randomQueries(count, 2026 + n, null, n, 10), {
    certify: true,
  });
  // Cases that reach the engine's proofs and models, not only its seeds.
  const proofs = answers.reduce((sum, a) => sum + a.json.certificates.length, 0);
  const models = answers.filter((a) => a.json.structural).length;
  withoutModel += answers.length - models;
  if (proofs < count || models === 0) {
    failures += 1;
    console.error(`FAIL certified-${n}: ${proofs} certificates, ${models} of ${answers.length} with a model`);
  }
}
// The semigraphoid rules alone, as imset-query's --rules semigraphoid,
// over five to nine variables (rules proofs with certify).
for (const n of [5, 7, 9]) {
  compareAnswers(`rules-${n}.txt`, randomQueries(40, 300 + n, null, n, 10), { certify: n === 7, rules: 'semigraphoid' });
}
if (ask('bad-rules.txt', '+0,1', { rules: 'pearl' }).errors[0] !== 'rules must be "structural" or "semigraphoid", not "pearl"') {
  failures += 1;
  console.error('FAIL an unknown "rules" option is not refused by name');
}
if (withoutModel === 0) {
  failures += 1;
  console.error('FAIL past five variables, every random query had a model');
}

// Malformed queries: the same messages (imset-query's closing "no query
// answered" aside) and status.
const malformed = [
  '+0,1 -0,2\n+0,1 -1,0\n\uFEFFx\n',
  '\uFEFF+0,5 -0,0 +0,1|11 +0,1|1\n+0,1|2,3\n\u22120,1\n',
  'variables: smoke tar cancer\n+smoke _||_ cancr\n+smok _||_ tar\nvariables: a b a\n',
  '+0,1 \uFF0C2\n+0,1|2\r-0,1\u0000\n+0,1 -0,1 +1,2|0 -2,1|0\n',
  '+12,9|3 -0,1\n+0,1|2 -0,x\n+ 0,1\n-0,1|\n+0|1\n',
  '# nothing\n\n',
  '+0,1 ' + '+0,2 '.repeat(14000) + '\n',
];
for (const [i, text] of malformed.entries()) {
  const name = `bad-${i}.txt`;
  const asked = ask(name, text);
  const expected = native(name, text, ['--json']);
  expectEqual(asked.errors.join('\n'), expected.said.filter((s) => s !== 'no query answered').join('\n'),
              `${name} messages`);
  expectEqual(String(asked.status), String(expected.status), `${name} status`);
}

// Copies searched for, as imset-query's --copy-search: Zhang and Yeung's
// inequality proved with one copy step, the same JSON.
{
  const zhangYeung = 'variables: a b c d\nI(a;b) <= 2I(a;b|c) + I(a;b|d) + I(c;d) + I(a;c|b) + I(b;c|a)\n';
  const searched = ask('copies.txt', zhangYeung, { copy_search: 1 });
  const expected = native('copies.txt', zhangYeung, ['--json', '--implied', '--copy-search', '1']);
  expectEqual(searched.answers.map((a) => JSON.stringify(a.json) + '\n').join(''), expected.out, 'copy search --json');
  if (!searched.answers[0]?.json.proved) {
    failures += 1;
    console.error('FAIL the copy search proved nothing');
  }
}

// A query not answered in its time comes back as a message, the answers
// before it kept; the module goes on.
const late = ask('query', '+0,1 -0,1|2\n+0,1 +2,3|4 +5,6|78 -0,8\n', { time_limit: 1e-6 });
if (late.status !== 2 || late.answers.length !== 1 || !/^query line 2: /.test(late.errors[0] ?? '')) {
  failures += 1;
  console.error(`FAIL a query out of time: ${JSON.stringify(late).slice(0, 400)}`);
}
const badOptions = ['not json', '{"source":"a/b"}', '{"certify":1}', '{"implied":"yes"}', '{"time_limit":-1}',
                    '{"copy_search":4}', '{"copy_search":"1"}',
                    '{"time_limit":"20"}'];
for (const options of badOptions) {
  const reply = JSON.parse(module.ask('+0,1', options));
  if (reply.status !== 2 || reply.answers.length !== 0 || reply.errors.length !== 1) {
    failures += 1;
    console.error(`FAIL bad options were accepted: ${options}: ${JSON.stringify(reply)}`);
  }
}
// Without the implied statements: the same answers less those lines.
const bare = ask('query', '+0,1 +0,2|1 -0,2\n', { implied: false });
const full = ask('query', '+0,1 +0,2|1 -0,2\n');
expectEqual(bare.answers[0].text, full.answers[0].text.replace(/^ *implied:.*\n/m, ''), 'the text without implied');
expectEqual(`${bare.answers[0].json.implied.length} ${full.answers[0].json.implied.length}`, '0 4',
            'the JSON without implied');
// Answers handed out in parts while the ask goes on, then the rest in the
// reply, are the answers of one reply. The first query, a certified
// closure of 12 premises over eight variables, takes over a tenth of a
// second (about 0.6 s), so parts come while it goes on.
const partsText = '+24,0|3 +24,1 +057,3|26 +0137,5 +36,07|2 +1,6|027 +7,03|46 +2,3|6 +4,0135 +2,5 +2,07|4 +6,7|3\n' +
                  randomQueries(20, 5, null, 6, 6);
const parts = [];
const partsStarted = performance.now();
const progress = [];
const partsReply = JSON.parse(module.ask_in_parts(partsText, '{"certify":true}', (text) => {
  const part = JSON.parse(text);
  parts.push(part.answers);
  progress.push([part.decided, part.asked]);
}));
const partsMs = performance.now() - partsStarted;
const whole = JSON.parse(module.ask(partsText, '{"certify":true}'));
expectEqual(JSON.stringify(parts.flat().concat(partsReply.answers)), JSON.stringify(whole.answers), 'answers in parts');
expectEqual(`${partsReply.asked} ${partsReply.tally}`, `${whole.answers.length} ${whole.tally}`, 'the reply after the parts');
// While the closure goes on, parts say how far it is: statements decided
// of those asked, never more.
const during = progress.filter(([, asked]) => asked > 0);
if (partsMs > 100 && (during.length === 0 || during.some(([decided, asked]) => decided > asked))) {
  failures += 1;
  console.error(`FAIL no sensible progress during the closure: ${JSON.stringify(progress)}`);
}
expectEqual(ask('query', '+0,1|2 -0,1').answers.length.toString(), '1', 'an answer after the refusals');
// A page that lays out the first answers of a batch asks the others' text away.
const few = JSON.parse(module.ask('+0,1|2 -0,1\n+0,1 -0,1|2\n', '{"texts":1}'));
expectEqual(few.answers.map((a) => (a.text === '' ? '' : a.text.split('\n')[0])).join('/'), 'query:1: +0,1|2 -0,1/',
            'texts for the first answer only');

fs.rmSync(work, { recursive: true, force: true });
if (failures > 0) {
  console.error(`${failures} failures`);
  process.exit(1);
}
console.log('the module answers as imset-query does');
