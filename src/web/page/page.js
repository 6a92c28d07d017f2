// The page: sends the box's text to the worker and lays out what the
// module answers, in the module's own words; the picture draws the chosen
// answer's witness model, its statements' sets as the module gives them.
// Nothing here reads or judges a statement: the module parses, answers and
// words everything (proof_terms.js only finds where a certificate's terms
// u( ) stand in its line, to draw the sets the module gives for them).
'use strict';

(function () {
  const SHOWN = 200; // answers laid out at once; the JSON download holds them all
  const LINK_LIMIT = 50000; // longer boxes are not put in the link
  const SOURCE = 'query'; // the box's name in the module's messages (worker.js passes it)

  const byId = (id) => document.getElementById(id);
  const box = byId('query');
  const askButton = byId('ask');
  const status = byId('status');
  const answerArea = byId('answer');
  const pick = byId('pick');
  const pickLabel = byId('pick-label');
  const svg = byId('lattice');
  const pictureStatus = byId('picture-status');
  const saveButton = byId('save-svg');
  const downloadButton = byId('download-json');
  const stopButton = byId('stop');
  const impliedBox = byId('implied');
  const certifyBox = byId('certify');
  const semigraphoidBox = byId('semigraphoid');
  const copySearchBox = byId('copy-search');
  const timeLimitBox = byId('time-limit');

  let ready = false;
  let nextId = 0;
  let latest = 0;
  let answers = []; // the last ask's {json, text}, every one of them
  let drawnLine = 0;
  let linkNote = '';
  const sentAt = new Map();
  // Timings of each ask for the benchmark, the answers for the browser test.
  const timings = [];
  window.imsetPage = { timings, answers: () => answers };

  let streamed = []; // the answers of the ask under way, as they arrive
  let ticker = 0; // the timer that shows how long the ask under way has run
  let askedAt = 0;
  let underWay = { decided: 0, asked: 0 }; // the LP engine's statements decided of those asked, in the query under way
  let worker = null;
  startWorker();

  function startWorker() {
    ready = false;
    try {
      worker = new Worker('worker.js');
      worker.onmessage = (event) => receive(event.data);
      worker.onerror = (event) => fail(event.message || 'the worker did not start');
    } catch (error) {
      fail(String(error.message || error) + ' (serve this folder over HTTP: a page opened as a file cannot start its worker)');
    }
  }

  // Stopping ends the worker, whatever it is doing, and starts a fresh one:
  // a question under way cannot be interrupted from outside otherwise.
  function stop() {
    if (!sentAt.has(latest)) return;
    worker.terminate();
    const kept = streamed.length;
    show({ status: 0, errors: [], warnings: [], tally: '' }, latest, performance.now() - sentAt.get(latest));
    status.textContent = `stopped; ${kept} ${kept === 1 ? 'answer' : 'answers'} kept; loading again…`;
    startWorker();
  }

  function busy(on) {
    stopButton.disabled = !on;
    clearInterval(ticker);
    underWay = { decided: 0, asked: 0 };
    if (!on) return;
    askedAt = performance.now();
    ticker = setInterval(sayProgress, 500);
  }

  // Queries answered, how far the one under way is, and the time so far.
  function sayProgress() {
    if (!ready || !sentAt.has(latest)) return;
    const seconds = Math.round((performance.now() - askedAt) / 1000);
    const answered = `${streamed.length} ${streamed.length === 1 ? 'query' : 'queries'} answered`;
    const next = underWay.asked
      ? `; query ${streamed.length + 1}: ${underWay.decided} of ${underWay.asked} statements decided`
      : '';
    status.textContent = `asking… ${answered}${next}, ${seconds} s`;
  }

  function fail(message) {
    ready = false;
    status.textContent = 'cannot answer: ' + message;
    status.classList.add('failed');
  }

  function receive(message) {
    if (message.type === 'ready') {
      ready = true;
      if (!status.textContent.startsWith('stopped')) {
        status.textContent = latest > 0 && sentAt.has(latest) ? 'ready; asking…' : 'ready';
      } else {
        status.textContent = status.textContent.replace('; loading again…', '; ready');
      }
    } else if (message.type === 'failed') {
      fail(message.message);
    } else if (message.id !== latest) {
      // an ask replaced by a newer one
    } else if (message.type === 'progress') {
      const part = JSON.parse(message.part);
      for (const answer of part.answers) streamed.push(answer);
      underWay = part;
      showSoFar();
      sayProgress();
    } else if (message.type === 'answer' && message.result !== null) {
      const result = JSON.parse(message.result);
      for (const answer of result.answers) streamed.push(answer);
      show(result, message.id, message.ms);
    }
  }

  function ask() {
    const text = box.value;
    const id = ++nextId;
    latest = id;
    if (!worker) return;
    sentAt.set(id, performance.now());
    streamed = [];
    busy(true);
    const timeLimit = Number(timeLimitBox.value);
    worker.postMessage({
      id,
      text,
      texts: SHOWN,
      implied: impliedBox.checked,
      certify: certifyBox.checked,
      rules: semigraphoidBox.checked ? 'semigraphoid' : 'structural',
      copySearch: Math.max(0, Math.min(3, Math.trunc(Number(copySearchBox.value)) || 0)),
      timeLimit: Number.isFinite(timeLimit) && timeLimit > 0 ? timeLimit : null,
    });
    remember(text);
    if (!status.classList.contains('failed')) {
      status.textContent = ready ? 'asking…' : 'loading… (the query is answered as soon as the ray types are loaded)';
    }
  }

  // The box's text in the address, so that a link asks the same again.
  function remember(text) {
    linkNote = '';
    const base = location.pathname + location.search;
    if (text.length <= LINK_LIMIT) {
      history.replaceState(null, '', base + '#q=' + encodeURIComponent(text));
    } else {
      history.replaceState(null, '', base);
      linkNote = '; the link does not hold a box this long';
    }
  }

  function linkedText() {
    const match = /^#q=([\s\S]*)$/.exec(location.hash);
    if (!match) return null;
    try {
      return decodeURIComponent(match[1]);
    } catch (error) {
      return null;
    }
  }

  function paragraph(text, className) {
    const p = document.createElement('p');
    p.textContent = text;
    if (className) p.className = className;
    return p;
  }

  // The box's offsets of a 1-based line and of a column counted in bytes of
  // UTF-8, as the module counts them, up to the end of the word there.
  function place(line, column) {
    const lines = box.value.split('\n');
    if (line < 1 || line > lines.length) return null;
    let start = 0;
    for (let i = 0; i < line - 1; ++i) start += lines[i].length + 1;
    const text = lines[line - 1];
    if (column === undefined) return { start, end: start + text.length };
    let bytes = 0;
    let offset = 0;
    for (const character of text) {
      if (bytes >= column - 1) break;
      bytes += new TextEncoder().encode(character).length;
      offset += character.length;
    }
    let end = offset;
    while (end < text.length && !/\s/.test(text[end])) ++end;
    return { start: start + offset, end: start + Math.max(end, Math.min(offset + 1, text.length)) };
  }

  function pointAt(line, column) {
    const range = place(line, column);
    if (!range) return;
    box.focus();
    box.setSelectionRange(range.start, range.end);
  }

  // Messages name the box as "query:LINE:COLUMN: ...", "query:LINE: ..." or,
  // for a query that cannot be answered here, "query line N: ...".
  function errorBlock(messages) {
    const block = document.createElement('div');
    block.className = 'errors';
    block.setAttribute('role', 'alert');
    let first = null;
    let unanswerable = false;
    for (const message of messages) {
      const p = paragraph(message);
      const at = new RegExp('^' + SOURCE + ':(\\d+)(?::(\\d+))?: ').exec(message);
      const lineOnly = new RegExp('^' + SOURCE + ' line (\\d+): ').exec(message);
      const line = at ? Number(at[1]) : lineOnly ? Number(lineOnly[1]) : 0;
      const column = at && at[2] !== undefined ? Number(at[2]) : undefined;
      unanswerable = unanswerable || lineOnly !== null;
      if (line > 0) {
        const where = column === undefined ? `line ${line}` : `line ${line}, column ${column}`;
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'locate';
        button.textContent = `Show ${where} in the box`;
        button.addEventListener('click', () => pointAt(line, column));
        p.append(' ', button);
        if (!first) first = () => pointAt(line, column);
      }
      block.appendChild(p);
    }
    if (unanswerable) {
      block.appendChild(
        paragraph(
          'A query not answered within the time limit can be asked again with a longer one (0 for none); the ' +
            'command line program imset-query and the Python module imset answer the same, faster on large questions.',
          'note'
        )
      );
    }
    return { block, first };
  }

  // The answers so far of an ask under way, laid out while it goes on.
  function showSoFar() {
    answers = streamed;
    lay({ errors: [], warnings: [], tally: '' });
    if (answers.length && !svg.childElementCount) draw(0);
  }

  function show(result, id, workerMs) {
    answers = streamed;
    busy(false);
    const pointFirst = lay(result);
    if (answers.length) {
      draw(0);
    } else {
      clearPicture('Nothing to draw: no query was answered.');
    }
    if (pointFirst) pointFirst();

    const shown = performance.now();
    // shownAt counts from the start of the page's navigation.
    const timing = { id, queries: answers.length, workerMs, shownMs: shown - sentAt.get(id), shownAt: shown };
    sentAt.delete(id);
    timings.push(timing);
    status.textContent = `ready; ${answers.length} ${answers.length === 1 ? 'query' : 'queries'} answered in ${Math.round(workerMs)} ms${linkNote}`;
    requestAnimationFrame(() => setTimeout(() => (timing.paintedMs = performance.now() - shown + timing.shownMs)));
  }

  // The messages, the tally and the first answers; what points at the
  // first message's place in the box, if any.
  function lay(result) {
    answerArea.replaceChildren();
    if (result.warnings.length) {
      const block = document.createElement('div');
      block.className = 'warnings';
      result.warnings.forEach((w) => block.appendChild(paragraph(w)));
      answerArea.appendChild(block);
    }
    let pointFirst = null;
    if (result.errors.length) {
      const { block, first } = errorBlock(result.errors);
      answerArea.appendChild(block);
      pointFirst = first;
    }
    if (result.tally) answerArea.appendChild(paragraph(result.tally, 'tally'));

    const list = document.createElement('ol');
    list.className = 'answers';
    const fragment = document.createDocumentFragment();
    pick.replaceChildren();
    answers.slice(0, SHOWN).forEach((answer, i) => {
      const item = document.createElement('li');
      const pre = document.createElement('pre');
      pre.appendChild(answerText(answer, i));
      item.appendChild(pre);
      item.addEventListener('click', () => {
        pick.value = String(i);
        draw(i);
      });
      fragment.appendChild(item);
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = answer.text.split('\n', 1)[0];
      pick.appendChild(option);
    });
    list.appendChild(fragment);
    answerArea.appendChild(list);
    if (answers.length > SHOWN) {
      answerArea.appendChild(
        paragraph(
          `${answers.length - SHOWN} more answers are not shown here; the JSON download holds all ${answers.length}.`,
          'more'
        )
      );
    }
    answerArea.dataset.count = String(answers.length);
    pick.hidden = pickLabel.hidden = answers.length < 2;
    downloadButton.disabled = answers.length === 0;
    return pointFirst;
  }

  // An answer's words; over at most five variables each term u(...) of a
  // certificate is drawn on the lattice while the reader points at it.
  function answerText(answer, i) {
    const text = answer.text.replace(/\n$/, '');
    const proofs = (answer.sets && answer.sets.certificates) || [];
    if (!proofs.length || answer.json.variables.length > 5) return document.createTextNode(text);
    return ImsetProofTerms.fragment(text, proofs, (term, sets) => termSpan(term, sets, answer, i));
  }

  function termSpan(text, sets, answer, i) {
    const span = document.createElement('span');
    span.className = 'term';
    span.textContent = text;
    span.tabIndex = 0;
    const show = () => drawTerm(text, sets, answer);
    const back = () => draw(i);
    span.addEventListener('mouseenter', show);
    span.addEventListener('focus', show);
    span.addEventListener('mouseleave', back);
    span.addEventListener('blur', back);
    return span;
  }

  // A proof's term on the lattice: its elementary imset, its statement ringed.
  function drawTerm(text, sets, answer) {
    if (!sets || !window.ImsetLattice) return;
    const values = ImsetProofTerms.elementaryValues(answer.json.variables.length, sets);
    const title = `The term ${text} of the proof for query line ${answer.json.line}: +1 on two subsets, −1 on two`;
    const marks = [{ statement: text, holds: true, sets }];
    ImsetLattice.draw(svg, { names: answer.json.variables, values, marks, title });
    svg.setAttribute('aria-label', title);
    svg.dataset.term = text;
    pictureStatus.textContent = title + '.';
  }

  function clearPicture(message) {
    svg.replaceChildren();
    svg.setAttribute('aria-label', message);
    pictureStatus.textContent = message;
    saveButton.disabled = true;
  }

  function draw(i) {
    delete svg.dataset.term;
    const answer = answers[i].json;
    drawnLine = answer.line;
    answerArea.querySelectorAll('ol.answers li').forEach((item, k) => item.classList.toggle('drawn', k === i));
    const what = `query line ${answer.line}: ${answer.query}`;
    if (!answer.structural || !answer.model) {
      clearPicture(`No structural model exists for ${what}, so there is no witness to draw.`);
      return;
    }
    const sets = answers[i].sets;
    const marks = answer.holds
      .map((statement, k) => ({ statement, holds: true, sets: sets.holds[k] }))
      .concat(answer.fails.map((statement, k) => ({ statement, holds: false, sets: sets.fails[k] })));
    const title = `Witness model for ${what}`;
    ImsetLattice.draw(svg, { names: answer.variables, values: answer.model.values, marks, title });
    svg.style.minWidth = Math.min(Number(svg.getAttribute('width')), 480) + 'px';
    svg.setAttribute('aria-label', `${title}: its values on the ${answer.model.values.length} subsets`);
    pictureStatus.textContent = title + '.';
    saveButton.disabled = false;
  }

  function download(name, type, text) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  askButton.addEventListener('click', ask);
  stopButton.addEventListener('click', stop);
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      ask();
    }
  });
  document.querySelectorAll('.examples button').forEach((button) => {
    button.addEventListener('click', async () => {
      const file = button.dataset.exampleFile;
      if (file) {
        // The shipped example file, fetched as it is.
        const response = await fetch(file);
        if (!response.ok) return void (status.textContent = `cannot fetch ${file}: HTTP ${response.status}`);
        box.value = await response.text();
      } else {
        box.value = button.dataset.example;
      }
      ask();
    });
  });
  pick.addEventListener('change', () => draw(Number(pick.value)));
  saveButton.addEventListener('click', () =>
    download(`imset-witness-line-${drawnLine}.svg`, 'image/svg+xml', ImsetLattice.serialize(svg))
  );
  downloadButton.addEventListener('click', () =>
    download('imset-answers.jsonl', 'application/x-ndjson', answers.map((a) => JSON.stringify(a.json)).join('\n') + '\n')
  );
  window.addEventListener('hashchange', () => {
    const text = linkedText();
    if (text !== null && text !== box.value) {
      box.value = text;
      ask();
    }
  });

  const linked = linkedText();
  if (linked !== null) {
    box.value = linked;
    ask();
  }
})();
