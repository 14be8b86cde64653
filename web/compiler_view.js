// The compiler view: the compile of the program in the editor, step by
// step, forward and back, as kelrun --explain tells it (the module
// kelc-explain runs the same code): the token read last marked in the
// source, the parse stack with its states and symbols, the production
// about to be reduced, the name table, and the assembly as the actions
// append to it. A click on a state of the stack shows the state of the
// grammar's automaton: its items, moves and reduction, scrolled into
// view. Once the source or the compiler changes, the steps shown are
// marked as out of date until the compile is explained again.
//
// The steps carry only what each changed (kelrun --explain=json, whose
// page in kelrun(1) gives the format): the view keeps the state of the
// step it shows and steps forward by applying changes; another step is
// rebuilt from the checkpoint before it, which is never far.
//
// compilerView (this module's export): {explain(), go(index), state(n),
// steps(), stale(), ready()} for tests and other panels.
import { page } from './playground.js';

const $ = (id) => document.getElementById(id);
const root = $('compiler-view');
root.innerHTML = `
  <h2>Compiler at work</h2>
  <p class="note">Step through the compile of the program in the editor: every token read, every shift and
    reduction of the parser, and what each action did.</p>
  <div class="run-controls">
    <button id="explain" class="primary" disabled>Explain the compile</button>
    <button id="explain-first" disabled title="First step">|&lt;</button>
    <button id="explain-back" disabled>&lt; Back</button>
    <button id="explain-forward" disabled>Forward &gt;</button>
    <button id="explain-last" disabled title="Last step">&gt;|</button>
    <input id="explain-slider" type="range" min="0" max="0" value="0" disabled aria-label="Step">
    <span id="explain-position"></span>
  </div>
  <p id="explain-stale" class="stale-note" hidden>The source or the compiler has changed since this compile:
    these steps are out of date. Explain the compile again to follow the program in the editor.</p>
  <div id="explain-header" class="step-header"></div>
  <div class="compiler-state">
    <div>
      <h3>Source <small>(the token read last marked)</small></h3>
      <pre id="explain-source" class="explain-box"></pre>
    </div>
    <div>
      <h3>Parse stack <small>(bottom first; click a state)</small></h3>
      <ol id="explain-stack" class="explain-box"></ol>
      <h3>Production</h3>
      <div id="explain-production" class="explain-box"></div>
      <h3>This step</h3>
      <ul id="explain-effects" class="explain-box"></ul>
    </div>
    <div>
      <h3>Name table</h3>
      <div id="explain-names" class="explain-box"></div>
      <h3>Assembly so far <small>(this step's lines marked)</small></h3>
      <div id="explain-code" class="listing"></div>
    </div>
  </div>
  <div id="automaton-state" hidden>
    <h3 id="automaton-title"></h3>
    <pre id="automaton-lines" class="explain-box"></pre>
  </div>`;

let module = null;  // the kelc-explain instance, made once
let explained = null;  // {program, source bytes, status, steps, checkpoints: their step indices}
let shownState = null;  // {index, stack: [[symbol, state]], code: [lines], rows: [[label, [items]]]}
let automata = {};  // by compiler: {header, states}
let current = 0;

function instance() {
  if (!module) {
    module = window.make_kelc_explain({ locateFile: (file) => file });
  }
  return module;
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}

async function explainSteps(program, bytes) {
  const m = await instance();
  const text = m._malloc(bytes.length + 1);
  m.HEAPU8.set(bytes, text);
  const answer = m.ccall('explain_steps', 'number', ['string', 'number', 'number'], [program, text, bytes.length]);
  m._free(text);
  return JSON.parse(m.UTF8ToString(answer));
}

async function automaton(program) {
  if (!automata[program]) {
    const m = await instance();
    automata[program] = JSON.parse(m.UTF8ToString(m.ccall('explain_automaton', 'number', ['string'], [program])));
  }
  return automata[program];
}

async function explain() {
  const program = $('program').value;
  const bytes = new TextEncoder().encode(page.editor.text);
  $('explain-header').textContent = 'Compiling…';
  const result = await explainSteps(program, bytes);
  const checkpoints = [];
  result.steps.forEach((step, i) => {
    if (!step.effects) step.effects = [];
    if (!step.names) step.names = [];
    if (step.checkpoint) checkpoints.push(i);
  });
  explained = { program, bytes, status: result.status, steps: result.steps, checkpoints };
  shownState = null;
  codeFrom = 0;
  $('explain-slider').max = String(result.steps.length - 1);
  for (const id of ['explain-first', 'explain-back', 'explain-forward', 'explain-last', 'explain-slider']) {
    $(id).disabled = false;
  }
  $('automaton-state').hidden = true;
  await automaton(program);
  markIfStale();
  go(0);
  return result.steps.length;
}

// Array.prototype.splice and push take their items as arguments, which a
// long list would overflow.
function spliced(list, at, removed, items) {
  if (items.length < 4096) {
    list.splice(at, removed, ...items);
    return list;
  }
  return list.slice(0, at).concat(items, list.slice(at + removed));
}

function appended(list, items) {
  if (items.length < 4096) {
    list.push(...items);
    return list;
  }
  return list.concat(items);
}

function fromCheckpoint(index) {
  const c = explained.steps[index].checkpoint;
  return {
    index,
    stack: c.stack.slice(),
    code: c.code.slice(),
    rows: c.table.map(([label, items]) => [label, items.slice()]),
  };
}

// A step's changes, on the state of the step before it. The code's
// splices are each on the lines before the step, so the last goes first.
function applyStep(state, index) {
  const step = explained.steps[index];
  if (step.pop) state.stack.length -= step.pop;
  if (step.push) state.stack = appended(state.stack, step.push);
  for (let k = (step.code || []).length - 1; k >= 0; k--) {
    const [at, removed, lines] = step.code[k];
    state.code = spliced(state.code, at, removed, lines);
  }
  if (step.rows !== undefined) state.rows.length = step.rows;
  for (const [row, label, kept, items] of step.table || []) {
    const r = state.rows[row] || (state.rows[row] = [label, []]);
    r[0] = label;
    r[1].length = kept;
    r[1] = appended(r[1], items);
  }
  state.index = index;
}

// The last checkpoint at or before `index`.
function checkpointBefore(index) {
  const list = explained.checkpoints;
  let low = 0;
  let high = list.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (list[middle] <= index) low = middle;
    else high = middle - 1;
  }
  return list[low];
}

// The state after step `index`: on from the one shown when that is
// nearer than the checkpoint.
function stateAt(index) {
  const from = checkpointBefore(index);
  if (!shownState || shownState.index > index || shownState.index < from) shownState = fromCheckpoint(from);
  for (let i = shownState.index + 1; i <= index; i++) applyStep(shownState, i);
  return shownState;
}

// The lines a step put in, by their place after it.
function freshLines(step) {
  const fresh = new Set();
  let shift = 0;
  for (const [at, removed, lines] of step.code || []) {
    for (let k = 0; k < lines.length; k++) fresh.add(at + shift + k);
    shift += lines.length - removed;
  }
  return fresh;
}

// The source with the bytes [begin, end) marked; offsets are UTF-8 bytes.
function renderSource(step) {
  const decode = (from, to) => new TextDecoder().decode(explained.bytes.subarray(from, to));
  const bytes = explained.bytes;
  const begin = Math.min(step.begin, bytes.length);
  const end = Math.min(Math.max(step.end, begin), bytes.length);
  const mark = begin === end ? '<mark class="token empty"></mark>' : `<mark class="token">${escapeHtml(decode(begin, end))}</mark>`;
  $('explain-source').innerHTML = escapeHtml(decode(0, begin)) + mark + escapeHtml(decode(end, bytes.length));
  const marked = $('explain-source').querySelector('mark');
  if (marked && marked.scrollIntoView) marked.scrollIntoView({ block: 'nearest' });
}

function renderStack(stack) {
  const top = stack.length - 1;
  $('explain-stack').innerHTML = stack.map(([symbol, state], i) =>
    `<li${i === top ? ' class="top"' : ''}><span class="symbol">${escapeHtml(symbol || '(start)')}</span> ` +
    `<button class="state" data-state="${state}" title="Show state ${state}">${state}</button></li>`).join('');
}

// A row as kelrun --explain=names writes it.
function rowLine([label, items]) {
  return `${label}: ${items.length ? items.join(', ') : '(empty)'}`;
}

// What this step reduced, and the reduction that comes next, if the
// parser reduces before it reads or shifts again.
function renderProduction(index) {
  const step = explained.steps[index];
  const next = explained.steps[index + 1];
  const lines = [];
  if (step.kind === 'reduce') lines.push(`<div class="reduced">reduced: ${escapeHtml(step.production)}</div>`);
  if (next && next.kind === 'reduce') lines.push(`<div class="next">about to reduce: ${escapeHtml(next.production)}</div>`);
  $('explain-production').innerHTML = lines.join('') || '<div class="none">no reduction here</div>';
}

// The lines the step put in are marked. A long code shows a window of it
// (drawing every line at every step would make a step cost the whole
// code): around the first line the step put in, else where it was.
const codeWindow = 400;
let codeFrom = 0;

function renderCode(code, step) {
  const fresh = freshLines(step);
  let first = Infinity;
  for (const i of fresh) first = Math.min(first, i);
  if (first !== Infinity && (first < codeFrom || first >= codeFrom + codeWindow)) codeFrom = first - codeWindow / 4;
  codeFrom = Math.max(0, Math.min(codeFrom, code.length - codeWindow));
  const to = Math.min(code.length, codeFrom + codeWindow);
  const elided = (count, where) => (count > 0 ? `<div class="elided">${where ? `${count} more lines ${where}` : ''}</div>` : '');
  const numbers = [elided(codeFrom)];
  const lines = [elided(codeFrom, 'above')];
  for (let i = codeFrom; i < to; i++) {
    const n = i + 1;
    numbers.push(`<div class="number" data-line="${n}">${n}</div>`);
    // Instruction lines are indented, labels are not, as the compiler writes them.
    const line = code[i].endsWith(':') ? code[i] : '\t' + code[i];
    lines.push(`<div class="line${fresh.has(i) ? ' fresh' : ''}" data-line="${n}">${escapeHtml(line)}</div>`);
  }
  numbers.push(elided(code.length - to));
  lines.push(elided(code.length - to, 'below'));
  $('explain-code').innerHTML = `<div class="gutter">${numbers.join('')}</div><pre>${lines.join('')}</pre>`;
  $('explain-code').classList.toggle('empty', code.length === 0);
  const marked = $('explain-code').querySelector('.line.fresh');
  if (marked && marked.scrollIntoView) marked.scrollIntoView({ block: 'nearest' });
}

function go(index) {
  if (!explained) return;
  current = Math.max(0, Math.min(index, explained.steps.length - 1));
  const step = explained.steps[current];
  const state = stateAt(current);
  $('explain-slider').value = String(current);
  $('explain-position').textContent = `step ${current + 1} of ${explained.steps.length}`;
  $('explain-header').textContent = step.header;
  $('explain-header').className = `step-header ${step.kind}`;
  renderSource(step);
  renderStack(state.stack);
  renderProduction(current);
  $('explain-effects').innerHTML = step.effects.map((line) => `<li>${escapeHtml(line)}</li>`).join('');
  $('explain-names').innerHTML = state.rows.map((row) => `<div>${escapeHtml(rowLine(row || ['', []]))}</div>`).join('');
  renderCode(state.code, step);
  $('explain-back').disabled = $('explain-first').disabled = current === 0;
  $('explain-forward').disabled = $('explain-last').disabled = current === explained.steps.length - 1;
}

// Whether the steps are those of the program and compiler now chosen.
function stale() {
  if (!explained) return false;
  const bytes = new TextEncoder().encode(page.editor.text);
  return explained.program !== $('program').value || bytes.length !== explained.bytes.length ||
    bytes.some((b, i) => b !== explained.bytes[i]);
}

function markIfStale() {
  const old = stale();
  $('explain-stale').hidden = !old;
  root.classList.toggle('stale', old);
}

function showState(n) {
  const a = automata[explained.program];
  if (!a || !a.states[n]) return;
  $('automaton-title').textContent = `State ${n} of the automaton of ${a.header[0].replace(/^automaton of /, '').replace(/:.*/, '')}`;
  $('automaton-lines').innerHTML = a.states[n].map((line) =>
    escapeHtml(line).replace(/to state (\d+)/g, '<a href="#" class="state-link" data-state="$1">to state $1</a>')).join('\n');
  $('automaton-state').hidden = false;
  if ($('automaton-state').scrollIntoView) $('automaton-state').scrollIntoView({ block: 'nearest' });
}

function setup() {
  $('explain').addEventListener('click', explain);
  $('explain-first').addEventListener('click', () => go(0));
  $('explain-back').addEventListener('click', () => go(current - 1));
  $('explain-forward').addEventListener('click', () => go(current + 1));
  $('explain-last').addEventListener('click', () => go(explained.steps.length - 1));
  $('explain-slider').addEventListener('input', () => go(Number($('explain-slider').value)));
  document.addEventListener('kel-source-changed', markIfStale);
  $('program').addEventListener('change', markIfStale);
  root.addEventListener('click', (event) => {
    const target = event.target.closest('[data-state]');
    if (!target || !explained) return;
    event.preventDefault();
    showState(Number(target.dataset.state));
  });
  instance().then(() => { $('explain').disabled = false; }, (error) => {
    $('explain-header').textContent = `The compiler view could not be loaded: ${error.message}`;
  });
}

setup();
export const compilerView = {
  explain,
  go,
  state: showState,
  steps: () => (explained ? explained.steps : []),
  stale,
  ready: () => instance().then(() => true),
};
