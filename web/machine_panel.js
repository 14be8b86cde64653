// Run and debug the compiled program: inputs for the header variables by
// name, the results, runtime errors in words and at their token in the
// source, and a debugger that steps through the assembly or by source
// lines, marking the next instruction and its token, and showing the
// operand stack and the frames with their variables named as the compile
// described them.
import { kel } from './kel.js';
import { page } from './playground.js';

const $ = (id) => document.getElementById(id);
let compiled = null;  // {program, source, asm, map, header, runnable}
let session = null;   // the debugger while one runs
let sessionLimit = 0;  // its step limit
let target = null;    // the assembly line to run to
let sourceTarget = null;  // the source line to run to

function showAssembly(marks) {
  page.renderListing($('assembly'), page.display(compiled.asm), marks,
    compiled.map ? compiled.map.assemblyHues() : undefined);
}

// Marks a source line ('current' or 'error') and its token in the editor;
// null clears the marks.
function showInSource(span, cls) {
  const editor = page.editor;
  if (!compiled.map || !span) {
    editor.marks = {};
    editor.markTokens([]);
    return;
  }
  const [start, end] = compiled.map.range(span);
  editor.marks = { [span[0]]: cls };
  if (sourceTarget) editor.marks[sourceTarget] = (editor.marks[sourceTarget] || '') + ' target';
  editor.markTokens([[start, end, 'mark-' + cls]]);
  editor.showLine(span[0]);
}

// kelrun's report of a stop, beside the source.
function showReport(text) {
  $('stop-report').textContent = text || '';
  $('stop-report').hidden = !text;
}

// One input per header variable, keeping the values typed before.
function buildInputs(header) {
  const old = {};
  $('inputs').querySelectorAll('input').forEach((input) => { old[input.name] = input.value; });
  $('inputs').innerHTML = '';
  for (const name of header) {
    const label = document.createElement('label');
    label.textContent = name + ' = ';
    const input = document.createElement('input');
    input.name = name;
    input.value = old[name] ?? '0';
    label.appendChild(input);
    $('inputs').appendChild(label);
  }
}

function onCompiled({ detail }) {
  const { program, result, source, map } = detail;
  const runnable = result.status === 0 && result.stderr === '' && result.stdout !== '';
  compiled = { program, source, asm: result.stdout, map, header: map ? map.headerNames() : [], runnable };
  session = null;
  target = null;
  sourceTarget = null;
  $('debugger').hidden = true;
  $('results').innerHTML = '';
  showReport('');
  buildInputs(runnable ? compiled.header : []);
  $('run').disabled = $('debug').disabled = !runnable;
  $('run-note').textContent = runnable
    ? (compiled.header.length ? 'Values for the in/out variables:' : 'The program has no in/out header.')
    : 'Compile a program without diagnostics to run it.';
}

// The typed values, or null after showing which one is not a number.
function inputValues() {
  const values = [];
  for (const input of $('inputs').querySelectorAll('input')) {
    const text = input.value.trim();
    if (!/^-?[0-9]+$/.test(text)) {
      showMessage(`${input.name}: "${input.value}" is not a whole number`, 'error-text');
      return null;
    }
    values.push(text);
  }
  return values;
}

function maxSteps() {
  const n = Number($('max-steps').value);
  return Number.isInteger(n) && n > 0 ? n : 1000000;
}

function showMessage(text, cls) {
  $('results').innerHTML = '';
  const p = document.createElement('p');
  p.className = cls;
  p.textContent = text;
  $('results').appendChild(p);
}

// The entry in the index of messages of what stopped the machine (a
// runtime error, the step limit, an error of its loader), shown on demand
// under the message, as a compiler's diagnostic shows its own.
function showEntry(state) {
  if (!state.code) return;
  const why = $('results').appendChild(document.createElement('details'));
  why.className = 'why';
  why.appendChild(document.createElement('summary')).textContent = `why: ${state.code}`;
  why.appendChild(document.createElement('pre')).textContent = state.entry;
}

function table(rows) {
  const t = document.createElement('table');
  for (const [name, value] of rows) {
    const row = t.insertRow();
    row.insertCell().textContent = name;
    row.insertCell().textContent = value;
  }
  return t;
}

// A machine on the compiled program: seen in source terms when the
// compile described it, else on its assembly alone.
function startMachine(values, limit) {
  return compiled.map
    ? kel.debugSource(compiled.program, compiled.source, values, limit)
    : kel.debug(compiled.asm, values, limit);
}

// A run that did not halt, said in words, from the machine's state.
function failureText(state, limit) {
  // In source terms where the compile described the program: the token the
  // stopping instruction came from.
  const where = state.token ? ` at line ${state.token[0]}, column ${state.token[1]}`
    : state.line ? ` at assembly line ${state.line}` : '';
  if (state.status === 'runtime_error') return `Runtime error${where}: ${state.error}.`;
  if (state.status === 'step_limit') {
    return `Stopped${where}: the program did not halt within the step limit of ${limit} steps. Raise the limit if it needs more.`;
  }
  return `The machine could not run the program${where}: ${state.error}.`;
}

// The program run to its end on the debugger's machine, the one way the
// page runs a program: after a halt the header variables by name (or,
// without a header, the main block's); after a stop the error at its
// line and token, and kelrun's report.
async function run() {
  const values = inputValues();
  if (!values) return;
  $('debugger').hidden = true;
  session = null;
  showReport('');
  showInSource(null);
  const limit = maxSteps();
  const state = (await startMachine(values, limit)).run();
  showResults(state, limit);
  if (state.status !== 'halted') {
    showAssembly(state.line ? { [state.line]: 'error' } : {});
    showReport(state.report);
    showInSource(state.token, 'error');
    return;
  }
  showAssembly({});
}

// The results of a run that ended, by Run or in the debugger (Continue,
// a step past the end): the header variables by name after a halt, else
// what stopped it.
function showResults(state, limit) {
  if (state.status !== 'halted') {
    showMessage(failureText(state, limit), 'error-text');
    showEntry(state);
    return;
  }
  const header = compiled.header;
  const rows = state.frames[0].variables.map((value, i) => [header[i] ?? `variable ${i + 1}`, value]);
  $('results').innerHTML = '<p class="ok-text">Halted normally.</p>';
  if (rows.length) $('results').appendChild(table(rows));
  if (!header.length) showMainBlock(state.main);
}

// Programs without a header: the main block's variables when it returned.
function showMainBlock(main) {
  const names = compiled.map ? compiled.map.mainBlockNames() : [];
  const rows = main.map((value, i) => [names[i] ?? `variable ${i + 1}`, value]);
  if (rows.length) $('results').appendChild(table(rows));
}

// A frame with its name and its variables' names, as the compile
// described them (the debugger's state carries them).
function frameTable(frame, index, count) {
  const names = frame.names || [];
  const name = !frame.name ? `frame ${index}` : frame.name === 'main block' ? 'main block' : 'proc ' + frame.name;
  // Where the call was made, in the source where the compile described it.
  const from = frame.call ? `called at line ${frame.call[0]}` : `returns to assembly line ${frame.return_line}`;
  const title = index === 0 ? 'root: in/out variables' : `${name} (${from})`;
  const t = table(frame.variables.map((value, i) => [names[i] ?? `#${i + 1}`, value]));
  t.className = 'frame' + (index === count - 1 ? ' current' : '');
  const caption = t.createCaption();
  caption.textContent = title;
  if (frame.call) caption.title = `called at line ${frame.call[0]}, column ${frame.call[1]}`;
  return t;
}

function showState(state) {
  const marks = {};
  const cls = state.status === 'runtime_error' || state.status === 'step_limit' ? 'error' : 'current';
  if (state.line) marks[state.line] = state.status === 'runtime_error' ? 'error' : 'current';
  if (target && !marks[target]) marks[target] = 'target';
  showAssembly(marks);
  showInSource(state.status === 'halted' ? null : state.token, cls);
  showReport(state.report);
  const current = $('assembly').querySelector('.line.current, .line.error');
  if (current) current.scrollIntoView({ block: 'nearest' });
  const words = {
    running: `step ${state.steps}; next: line ${state.line}: ${state.instruction}`,
    halted: `halted after ${state.steps} steps`,
    runtime_error: `runtime error at line ${state.line}: ${state.error}`,
    step_limit: `stopped at line ${state.line} after ${state.steps} steps: the step limit`,
    load_error: `the machine could not load the program: line ${state.line}: ${state.error}`,
  };
  $('debug-status').textContent = words[state.status];
  $('debug-status').className = state.status === 'running' || state.status === 'halted' ? '' : 'error-text';
  $('stack').innerHTML = '';
  for (const value of state.stack || []) $('stack').appendChild(document.createElement('li')).textContent = value;
  $('frames').innerHTML = '';
  (state.frames || []).forEach((frame, i, all) => $('frames').appendChild(frameTable(frame, i, all.length)));
  const stopped = state.status !== 'running';
  for (const id of ['step', 'run-to', 'continue', 'step-over', 'step-into', 'step-out', 'run-to-source']) {
    $(id).disabled = stopped;
  }
  $('source-steps').hidden = !compiled.map;
  if (stopped) showResults(state, sessionLimit);
}

async function debug() {
  const values = inputValues();
  if (!values) return;
  $('results').innerHTML = '';
  sessionLimit = maxSteps();
  session = await startMachine(values, sessionLimit);
  $('debugger').hidden = false;
  showState(session.state);
}

function setTarget(line) {
  target = line;
  $('run-to-line').value = line;
  if (session) showState(session.state);
}

function runTo() {
  const line = Number($('run-to-line').value);
  if (!Number.isInteger(line) || line < 1) return;
  target = line;
  showState(session.runToLine(line));
}

function setSourceTarget(line) {
  sourceTarget = line;
  $('run-to-source-line').value = line;
  if (session) showState(session.state);
}

function runToSource() {
  const line = Number($('run-to-source-line').value);
  if (!Number.isInteger(line) || line < 1) return;
  sourceTarget = line;
  // The machine would run to its end looking for it.
  if (!compiled.map.assemblyLinesOf(line).length) {
    showState(session.state);
    $('debug-status').textContent = `source line ${line} became no instruction: pick another`;
    return;
  }
  showState(session.runToSourceLine(line));
}

$('run').addEventListener('click', run);
$('debug').addEventListener('click', debug);
$('step').addEventListener('click', () => showState(session.step()));
$('run-to').addEventListener('click', runTo);
$('continue').addEventListener('click', () => showState(session.run()));
for (const kind of ['over', 'into', 'out']) {
  $('step-' + kind).addEventListener('click', () => showState(session.stepLine(kind)));
}
$('run-to-source').addEventListener('click', runToSource);
// A click on a source line number picks the source line to run to.
page.editor.gutter.addEventListener('click', (event) => {
  const number = event.target.closest('.number');
  if (number && session && compiled.map) setSourceTarget(Number(number.dataset.line));
});
// A click on an assembly line number picks the line to run to.
$('assembly').addEventListener('click', (event) => {
  const number = event.target.closest('.number');
  if (number && session) setTarget(Number(number.dataset.line));
});
document.addEventListener('kel-compiled', onCompiled);
