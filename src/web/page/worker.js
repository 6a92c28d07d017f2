// Loads the module and the ray types off the page's thread (building the
// index takes a noticeable moment), then answers the box's text. Asks
// that arrive before it is ready wait for it, in order. The module hands
// out the answers done and how far the query under way is every tenth of
// a second, and they are sent on at once, so that a long batch or a slow question shows its progress; the
// page stops a question by ending this worker and starting another.
'use strict';

importScripts('imset_web.js');

const started = performance.now();
const ready = (async () => {
  // Both downloads at once: the module's compilation and the types' transfer overlap.
  const types = fetch('extreme-rays-types.txt').then((response) => {
    if (!response.ok) throw new Error('extreme-rays-types.txt: HTTP ' + response.status);
    return response.arrayBuffer();
  });
  const module = await createImsetModule();
  module.FS.writeFile('/extreme-rays-types.txt', new Uint8Array(await types));
  const loaded = JSON.parse(module.load('/extreme-rays-types.txt'));
  if (loaded.error) throw new Error(loaded.error);
  return module;
})();

ready.then(
  () => postMessage({ type: 'ready', ms: performance.now() - started }),
  (error) => postMessage({ type: 'failed', message: String((error && error.message) || error) })
);

function answer(module, { id, text, texts, certify, implied, rules, copySearch, timeLimit }) {
  const start = performance.now();
  const options = JSON.stringify({
    source: 'query', texts, certify, implied, rules, copy_search: copySearch, time_limit: timeLimit,
  });
  const result = module.ask_in_parts(text, options, (part) =>
    postMessage({ type: 'progress', id, part, ms: performance.now() - start })
  );
  postMessage({ type: 'answer', id, result, ms: performance.now() - start });
}

onmessage = (event) => {
  ready.then(
    (module) => answer(module, event.data),
    () => postMessage({ type: 'answer', id: event.data.id, answers: [], result: null, ms: 0 })
  );
};
