// A certificate's terms u(a,b|K) made something the reader can point at.
// The module gives each certificate's terms' sets in the order its line
// writes them; this finds the terms in the line (it reads nothing else of
// it) and works out the elementary imset each term stands for.
'use strict';

(function (root) {
  // The answer's text as DOM nodes, each certificate term a span made by
  // `makeSpan(termText, sets)`; lines without certificates stay plain text.
  function fragment(text, certificateSets, makeSpan) {
    const nodes = document.createDocumentFragment();
    let proof = 0;
    text.split('\n').forEach((line, k) => {
      if (k) nodes.appendChild(document.createTextNode('\n'));
      const sets = line.startsWith('  certificate: ') ? certificateSets[proof++] : null;
      if (!sets) {
        nodes.appendChild(document.createTextNode(line));
        return;
      }
      let at = 0;
      let term = 0;
      for (const found of line.matchAll(/u\([^)]*\)/g)) {
        nodes.appendChild(document.createTextNode(line.slice(at, found.index)));
        nodes.appendChild(makeSpan(found[0], sets[term++]));
        at = found.index + found[0].length;
      }
      nodes.appendChild(document.createTextNode(line.slice(at)));
    });
    return nodes;
  }

  // The elementary imset u(a,b|K) over n variables, indexed by bitmask:
  // +1 on abK and on K, -1 on aK and on bK.
  function elementaryValues(n, [a, b, k]) {
    const values = new Array(2 ** n).fill(0);
    values[a | b | k] += 1;
    values[k] += 1;
    values[a | k] -= 1;
    values[b | k] -= 1;
    return values;
  }

  root.ImsetProofTerms = { fragment, elementaryValues };
})(window);
