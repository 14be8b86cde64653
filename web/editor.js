// A small code editor: a textarea over a highlighted copy of its text, with
// line numbers and marked lines. The highlighting splits the text with the
// scanner's own automaton (highlight_tables.js), so what shows as a keyword,
// a comment or a stray character is what the compilers will see.
(function () {
  'use strict';

  // Splits text into [start, end, class] pieces by longest match, the first
  // listed rule winning ties, as the scanner does. Characters above 127 are
  // read as one byte above 127: a lexical error outside comments.
  function scan(text, tables) {
    const pieces = [];
    let pos = 0;
    while (pos < text.length) {
      let state = tables.start;
      let rule = -1;
      let end = pos + 1;
      for (let i = pos; i < text.length; i++) {
        const code = Math.min(text.charCodeAt(i), 128);
        state = tables.next[state * 256 + code];
        if (state === 0) break;
        if (tables.accepts[state] >= 0) {
          rule = tables.accepts[state];
          end = i + 1;
        }
      }
      pieces.push([pos, end, rule >= 0 ? tables.classes[rule] : 'error']);
      pos = end;
    }
    return pieces;
  }

  function escapeHtml(text) {
    return text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' }[c]));
  }

  // The highlighted text as one HTML string per line.
  function highlightLines(text) {
    const lines = [''];
    for (const [start, end, cls] of scan(text, window.kelScannerTables)) {
      const parts = text.slice(start, end).split('\n');
      parts.forEach((part, i) => {
        if (i > 0) lines.push('');
        if (part) lines[lines.length - 1] += `<span class="tok-${cls}">${escapeHtml(part)}</span>`;
      });
    }
    return lines;
  }

  class Editor {
    constructor(root, onChange) {
      root.classList.add('editor');
      root.innerHTML = '<div class="gutter"></div><div class="code-area">' +
        '<pre class="highlight" aria-hidden="true"></pre>' +
        '<textarea spellcheck="false" autocapitalize="off" autocomplete="off" wrap="off" ' +
        'aria-label="Source"></textarea></div>';
      this.gutter = root.querySelector('.gutter');
      this.pre = root.querySelector('.highlight');
      this.textarea = root.querySelector('textarea');
      this.marks = {};
      this.onChange = onChange;
      this.textarea.addEventListener('input', () => this.changed());
      this.textarea.addEventListener('keydown', (event) => this.keydown(event));
      this.render();
    }

    get text() { return this.textarea.value; }

    set text(value) {
      this.textarea.value = value;
      this.changed();
    }

    changed() {
      this.marks = {};
      this.render();
      if (this.onChange) this.onChange();
    }

    // Tab inserts two spaces instead of leaving the editor.
    keydown(event) {
      if (event.key !== 'Tab' || event.shiftKey || event.ctrlKey || event.altKey) return;
      event.preventDefault();
      document.execCommand('insertText', false, '  ');
    }

    // marks: {line number: class}, e.g. {3: 'error'}.
    mark(marks) {
      this.marks = marks;
      this.render();
    }

    render() {
      const lines = highlightLines(this.textarea.value);
      const cls = (n) => (this.marks[n] ? ` ${this.marks[n]}` : '');
      this.pre.innerHTML = lines.map((html, i) => `<div class="line${cls(i + 1)}">${html}</div>`).join('');
      this.gutter.innerHTML = lines.map((_, i) => `<div class="number${cls(i + 1)}">${i + 1}</div>`).join('');
    }

    showLine(n) {
      const line = this.pre.children[n - 1];
      if (line) line.scrollIntoView({ block: 'nearest' });
    }
  }

  window.KelEditor = Editor;
  window.kelScan = scan;
})();
