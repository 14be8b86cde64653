// A small code editor: a textarea over a highlighted copy of its text, with
// line numbers and marked lines. The highlighting splits the text with the
// scanner's own automaton (highlight_tables.js), so what shows as a keyword,
// a comment or a stray character is what the compilers will see.
// The (state, place) pairs from which no match can grow: one bit per
// place, for each state that has any.
class DeadEnds {
  constructor(length) {
    this.words = (length >> 5) + 1;
    this.bits = [];
  }

  has(state, place) {
    const bits = this.bits[state];
    return bits !== undefined && (bits[place >> 5] & (1 << (place & 31))) !== 0;
  }

  add(state, place) {
    if (this.bits[state] === undefined) this.bits[state] = new Uint32Array(this.words);
    this.bits[state][place >> 5] |= 1 << (place & 31);
  }
}

// Splits text into [start, end, class, rule] pieces (the rule's place in
// the scanner's list, -1 for a byte none takes) by longest match, the first
// listed rule winning ties, as the scanner does. Characters above 127 are
// read as one byte above 127: a lexical error outside comments.
//
// A match that fails runs on to where the automaton gives up: an opened
// comment reads to the end of the text before it falls back to "/". Every
// "/*" of an unclosed comment would read the rest of the text again, so
// the scan notes each (state, place) it passed after its last accepting
// state: from there the automaton reaches no accepting state, whichever
// match comes by again. No pair is read twice, so the scan costs at most
// the number of states times the length of the text.
function scan(text, tables) {
  const pieces = [];
  const dead = new DeadEnds(text.length);
  const passed = [];  // state, place, ... since the last accepting state
  let pos = 0;
  while (pos < text.length) {
    let state = tables.start;
    let rule = -1;
    let end = pos + 1;
    passed.length = 0;
    for (let i = pos; i < text.length && !dead.has(state, i); i++) {
      passed.push(state, i);
      const code = Math.min(text.charCodeAt(i), 128);
      state = tables.next[state * 256 + code];
      if (state === 0) break;
      if (tables.accepts[state] >= 0) {
        rule = tables.accepts[state];
        end = i + 1;
        passed.length = 0;
      }
    }
    for (let k = 0; k < passed.length; k += 2) dead.add(passed[k], passed[k + 1]);
    pieces.push([pos, end, rule >= 0 ? tables.classes[rule] : 'error', rule]);
    pos = end;
  }
  return pieces;
}

function escapeHtml(text) {
  return text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' }[c]));
}

// The highlighted text as one HTML string per line. `tokens` are
// [start, end, class] ranges of the text whose pieces take the class
// besides their own (the token a debugger stopped at). Every element
// costs the browser's layout on each keystroke, so white space takes none
// (it has no colour) and neighbouring pieces of one class share one.
function highlightLines(text, tokens = []) {
  const lines = [];
  let line = '';
  let open = null;  // the classes of the element being filled, '' for none
  let held = '';    // its text so far
  const close = () => {
    if (held) line += open ? `<span class="${open}">${escapeHtml(held)}</span>` : escapeHtml(held);
    held = '';
  };
  const emit = (piece, cls, extra) => {
    const classes = cls === 'space' && !extra ? '' : `tok-${cls}${extra}`;
    piece.split('\n').forEach((part, i) => {
      if (i > 0) {
        close();
        lines.push(line);
        line = '';
      }
      if (classes !== open) close();
      open = classes;
      held += part;
    });
  };
  for (const [start, end, cls] of scan(text, window.kelScannerTables)) {
    if (!tokens.length) {
      emit(text.slice(start, end), cls, '');
      continue;
    }
    const cuts = tokens.flatMap(([s, e]) => [s, e]).filter((cut) => cut > start && cut < end).sort((x, y) => x - y);
    let from = start;
    for (const to of [...cuts, end]) {
      const extra = tokens.filter(([s, e]) => s <= from && to <= e).map((t) => ' ' + t[2]).join('');
      emit(text.slice(from, to), cls, extra);
      from = to;
    }
  }
  close();
  lines.push(line);
  return lines;
}

// A line or a line number: {cls, hue, html}, the element's classes, its
// colour (undefined for none) and what it holds.
function lineElement({ cls, hue, html }, n) {
  return `<div class="${cls}" data-line="${n}"${hue !== undefined ? ` style="--hue: ${hue}"` : ''}>${html}</div>`;
}

// Gives an element shown as `before` the classes, colour and number of
// `after`, keeping what it holds.
function restyle(element, before, after, n) {
  if (before.cls !== after.cls) element.className = after.cls;
  if (before.hue !== after.hue) {
    if (after.hue === undefined) element.removeAttribute('style');
    else element.setAttribute('style', `--hue: ${after.hue}`);
  }
  if (element.dataset.line !== String(n)) element.dataset.line = String(n);
}

// Makes `parent`, which shows the lines `before`, show `after`. Only the
// lines from the first whose text differs to the last are made again;
// the others keep their elements and change only their classes, colour
// and number where those changed. So a keystroke lays out the line it
// changed, not the whole text, though it takes every line's marks away.
function redraw(parent, before, after) {
  const common = Math.min(before.length, after.length);
  const same = (i, j) => before[i].html === after[j].html;
  let head = 0;
  while (head < common && same(head, head)) head++;
  let tail = 0;
  while (tail < common - head && same(before.length - 1 - tail, after.length - 1 - tail)) tail++;
  const range = document.createRange();
  range.setStart(parent, head);
  range.setEnd(parent, before.length - tail);
  range.deleteContents();
  const made = after.slice(head, after.length - tail).map((line, i) => lineElement(line, head + i + 1));
  parent.insertBefore(range.createContextualFragment(made.join('')), parent.childNodes[head] || null);
  const kept = (i, j) => restyle(parent.childNodes[j], before[i], after[j], j + 1);
  for (let i = 0; i < head; i++) kept(i, i);
  for (let k = 1; k <= tail; k++) kept(before.length - k, after.length - k);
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
    this.hues = {};    // {line number: hue}: the colour that links a line to its instructions
    this.tokens = [];   // [start, end, class] ranges marked in the text
    this.pointed = [];  // the same, for what the pointer points at elsewhere
    this.drawn = { lines: [], numbers: [] };  // the HTML of each line and number shown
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
    this.hues = {};
    this.tokens = [];
    this.pointed = [];
    this.render();
    if (this.onChange) this.onChange();
  }

  // Tab inserts two spaces instead of leaving the editor.
  keydown(event) {
    if (event.key !== 'Tab' || event.shiftKey || event.ctrlKey || event.altKey) return;
    event.preventDefault();
    document.execCommand('insertText', false, '  ');
  }

  // marks: {line number: class}, e.g. {3: 'error'}; hues: {line number:
  // hue} of the lines that became code, when given. One drawing for both,
  // as a compile sets them together.
  mark(marks, hues = this.hues) {
    this.marks = marks;
    this.hues = hues;
    this.render();
  }

  // tokens: [start, end, class] ranges (string indexes), e.g. the token
  // of the next instruction.
  markTokens(tokens) {
    this.tokens = tokens;
    this.render();
  }

  // Marks kept apart from markTokens', drawn again only when they change.
  point(tokens) {
    if (JSON.stringify(tokens) === JSON.stringify(this.pointed)) return;
    this.pointed = tokens;
    this.render();
  }

  render() {
    const lines = highlightLines(this.textarea.value, [...this.tokens, ...this.pointed]);
    const look = (kind, n) => {
      const hue = this.hues[n];
      return { cls: `${kind}${this.marks[n] ? ' ' + this.marks[n] : ''}${hue !== undefined ? ' mapped' : ''}`, hue };
    };
    const drawn = {
      lines: lines.map((html, i) => ({ ...look('line', i + 1), html })),
      numbers: lines.map((_, i) => ({ ...look('number', i + 1), html: String(i + 1) })),
    };
    redraw(this.pre, this.drawn.lines, drawn.lines);
    redraw(this.gutter, this.drawn.numbers, drawn.numbers);
    this.drawn = drawn;
  }

  // The line (from 1) at a point of the window's height; 0 outside the text.
  lineAt(clientY) {
    const first = this.pre.firstElementChild;
    if (!first) return 0;
    const box = first.getBoundingClientRect();
    const n = Math.floor((clientY - box.top) / box.height) + 1;
    return n >= 1 && n <= this.pre.children.length ? n : 0;
  }

  // Toggles a class on a line and its number without drawing again. The
  // next drawing sets their classes again: the class goes, as with any
  // drawing.
  toggleLineClass(n, cls, on) {
    for (const parent of [this.pre, this.gutter]) {
      const element = parent.children[n - 1];
      if (element) element.classList.toggle(cls, on);
    }
    for (const drawn of [this.drawn.lines, this.drawn.numbers]) {
      if (drawn[n - 1]) drawn[n - 1] = { ...drawn[n - 1], cls: null };
    }
  }

  showLine(n) {
    const line = this.pre.children[n - 1];
    if (line) line.scrollIntoView({ block: 'nearest' });
  }
}

export { Editor, scan };
