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
let explained = null;  // {program, source bytes, status, steps}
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
  explained = { program, bytes, status: result.status, steps: result.steps };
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

function renderStack(step) {
  const top = step.stack.length - 1;
  $('explain-stack').innerHTML = step.stack.map((entry, i) =>
    `<li${i === top ? ' class="top"' : ''}><span class="symbol">${escapeHtml(entry.symbol || '(start)')}</span> ` +
    `<button class="state" data-state="${entry.state}" title="Show state ${entry.state}">${entry.state}</button></li>`).join('');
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

// Lines that differ from the previous step's at the same place are new.
function renderCode(index) {
  const code = explained.steps[index].code;
  const before = index > 0 ? explained.steps[index - 1].code : [];
  const marks = {};
  code.forEach((line, i) => { if (before[i] !== line) marks[i + 1] = 'fresh'; });
  // Instruction lines are indented, labels are not, as the compiler writes them.
  const lines = code.map((line) => (line.endsWith(':') ? line : '\t' + line));
  page.renderListing($('explain-code'), lines.join('\n') + '\n', marks);
  $('explain-code').classList.toggle('empty', code.length === 0);
  const fresh = $('explain-code').querySelector('.line.fresh');
  if (fresh && fresh.scrollIntoView) fresh.scrollIntoView({ block: 'nearest' });
}

function go(index) {
  if (!explained) return;
  current = Math.max(0, Math.min(index, explained.steps.length - 1));
  const step = explained.steps[current];
  $('explain-slider').value = String(current);
  $('explain-position').textContent = `step ${current + 1} of ${explained.steps.length}`;
  $('explain-header').textContent = step.header;
  $('explain-header').className = `step-header ${step.kind}`;
  renderSource(step);
  renderStack(step);
  renderProduction(current);
  $('explain-effects').innerHTML = step.effects.map((line) => `<li>${escapeHtml(line)}</li>`).join('');
  $('explain-names').innerHTML = step.table.map((line) => `<div>${escapeHtml(line)}</div>`).join('');
  renderCode(current);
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
