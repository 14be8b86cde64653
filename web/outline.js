// What the source tells about the machine's frames: the header variables
// (the root frame's, in order) and each block's variables by the label its
// code starts at ("aGamma" for the main block, the name for a procedure).
// Constants take no place in a frame, so a block's variables are numbered
// from 1 in the order of its `var` section, which follows the block's
// `proc NAME ;` (or the header) before any nested procedure.
(function () {
  'use strict';

  // The tokens without white space and comments: [text, class].
  function tokens(source) {
    return window.kelScan(source, window.kelScannerTables)
      .filter(([, , cls]) => cls !== 'space' && cls !== 'comment')
      .map(([start, end, cls]) => [cls === 'keyword' ? source.slice(start, end).toLowerCase() : source.slice(start, end), cls]);
  }

  // The names of a list up to its ';'.
  function names(list, from) {
    const found = [];
    for (let i = from; i < list.length && list[i][0] !== ';'; i++) {
      if (list[i][1] === 'name') found.push(list[i][0]);
    }
    return found;
  }

  function outline(source) {
    const list = tokens(source);
    const result = { header: [], blocks: { aGamma: [] } };
    let block = 'aGamma';
    list.forEach(([text, cls], i) => {
      if (cls !== 'keyword') return;
      if (text === 'in/out') result.header = names(list, i + 1);
      if (text === 'proc' && list[i + 1] && list[i + 1][1] === 'name') {
        block = list[i + 1][0];
        result.blocks[block] = result.blocks[block] || [];
      }
      if (text === 'var') result.blocks[block] = names(list, i + 1);
    });
    return result;
  }

  window.kelOutline = outline;
})();
