// Loads the module and the ray types off the page's thread (building the
// index takes a noticeable moment), then answers the box's text. Asks
// that arrive before it is ready wait for it, in order. Answers are sent
// on as they are done, gathered for a tenth of a second at most, so that
// a long batch or a slow question shows its progress; the page stops a
// question by ending this worker and starting another.
'use strict';

importScripts('imset_web.js');

const FLUSH_MS = 100;
const started = performance.now();
const ready = (async () => {
  // Both downloads at once: the module's compilation and the types' transfer overlap.
  const types = fetch('extreme-rays-types.txt').then((response) => {
    if (!response.ok) throw new Error('extreme-rays-types.txt: HTTP ' + response.status);
    return response.arrayBuffer();
  });
  const module = await createImsetModule();
  module.FS.writeFile('/extreme-rays-types.txt', new Uint8Array(await types));
  const message = module.load('/extreme-rays-types.txt');
  if (message) throw new Error(message);
  return module;
})();

ready.then(
  () => postMessage({ type: 'ready', ms: performance.now() - started }),
  (error) => postMessage({ type: 'failed', message: String((error && error.message) || error) })
);

function answer(module, { id, text, texts, certify, implied, timeLimit }) {
  const start = performance.now();
  let waiting = [];
  let done = 0;
  let sentAt = start;
  const send = () => {
    postMessage({ type: 'progress', id, answers: waiting, done, ms: performance.now() - start });
    waiting = [];
    sentAt = performance.now();
  };
  const options = JSON.stringify({ source: 'query', texts, certify, implied, time_limit: timeLimit });
  const result = module.ask_each(text, options, (answerText) => {
    waiting.push(answerText);
    done += 1;
    if (performance.now() - sentAt >= FLUSH_MS) send();
  });
  postMessage({ type: 'answer', id, answers: waiting, result, ms: performance.now() - start });
}

onmessage = (event) => {
  ready.then(
    (module) => answer(module, event.data),
    () => postMessage({ type: 'answer', id: event.data.id, answers: [], result: null, ms: 0 })
  );
};
