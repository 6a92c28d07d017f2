// The witness model drawn on the lattice of subsets of the query's
// variables. The module draws it (core/picture, the same SVG writer as
// imset-query --svg and imset.show, so the pictures cannot drift apart);
// this puts the drawing into the page's <svg>. The page's own instance of
// the module only draws: the worker's answers.
'use strict';

(function (root) {
  // Draws the model into `svg` (emptied first). `answer` holds `names`,
  // `values` (2^n integers indexed by bitmask), `marks` ({statement,
  // holds, sets: [A, B, C] as bitmasks}, as the module gives them), and an
  // optional `title`.
  function draw(module, svg, answer) {
    const { names, values, marks, title } = answer;
    const reply = JSON.parse(module.picture(JSON.stringify({ names, values, marks, title })));
    if (reply.error) throw new Error(reply.error);
    const drawn = new DOMParser().parseFromString(reply.svg, 'image/svg+xml').documentElement;
    for (const name of ['viewBox', 'width', 'height', 'role']) svg.setAttribute(name, drawn.getAttribute(name));
    svg.replaceChildren(...Array.from(drawn.childNodes, (node) => document.importNode(node, true)));
  }

  // The drawing as a standalone SVG file's text.
  function serialize(svg) {
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(svg) + '\n';
  }

  // ImsetLattice appears once the module can draw.
  createImsetModule().then((module) => {
    root.ImsetLattice = { draw: (svg, answer) => draw(module, svg, answer), serialize };
  });
})(self);
