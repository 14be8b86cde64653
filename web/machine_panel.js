// Run and debug the compiled program: inputs for the header variables by
// name, the results, runtime errors in words, and a debugger that steps
// through the assembly showing the operand stack and the frames with their
// variables named as the source names them.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const page = window.kelPage;
  let compiled = null;  // {asm, outline, runnable}
  let session = null;   // the debugger while one runs
  let target = null;    // the assembly line to run to

  function showAssembly(marks) {
    page.renderListing($('assembly'), page.display(compiled.asm), marks);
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
    const { result, source } = detail;
    const runnable = result.status === 0 && result.stderr === '' && result.stdout !== '';
    compiled = { asm: result.stdout, outline: window.kelOutline(source), runnable };
    session = null;
    target = null;
    $('debugger').hidden = true;
    $('results').innerHTML = '';
    buildInputs(runnable ? compiled.outline.header : []);
    $('run').disabled = $('debug').disabled = !runnable;
    $('run-note').textContent = runnable
      ? (compiled.outline.header.length ? 'Values for the in/out variables:' : 'The program has no in/out header.')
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

  function table(rows) {
    const t = document.createElement('table');
    for (const [name, value] of rows) {
      const row = t.insertRow();
      row.insertCell().textContent = name;
      row.insertCell().textContent = value;
    }
    return t;
  }

  // kelvm's one line on failure, "kelvm: FILE:LINE: what", said in words.
  function failureText(status, stderr, limit) {
    const match = /^kelvm: [^:]*:(\d+): (.*)$/m.exec(stderr);
    const line = match ? Number(match[1]) : 0;
    const what = match ? match[2] : stderr.trim();
    const where = line ? ` at assembly line ${line}` : '';
    if (status === 1) return { line, text: `Runtime error${where}: ${what}.` };
    if (status === 3) {
      return { line, text: `Stopped${where}: the program did not halt within the step limit of ${limit} steps. Raise the limit if it needs more.` };
    }
    return { line, text: `The machine could not run the program${where}: ${what}.` };
  }

  async function run() {
    const values = inputValues();
    if (!values) return;
    $('debugger').hidden = true;
    session = null;
    const limit = maxSteps();
    const result = await window.kel.run(compiled.asm, values, limit);
    if (result.status !== 0) {
      const failure = failureText(result.status, page.display(result.stderr), limit);
      showMessage(failure.text, 'error-text');
      showAssembly(failure.line ? { [failure.line]: 'error' } : {});
      return;
    }
    showAssembly({});
    const header = compiled.outline.header;
    const rows = result.values.map((value, i) => [header[i] ?? `variable ${i + 1}`, value]);
    $('results').innerHTML = '<p class="ok-text">Halted normally.</p>';
    if (rows.length) $('results').appendChild(table(rows));
    if (!header.length) await showMainBlock(values);
  }

  // Programs without a header: the main block's variables when it returned.
  async function showMainBlock(values) {
    const machine = await window.kel.debug(compiled.asm, values, maxSteps());
    const names = compiled.outline.blocks.aGamma || [];
    const rows = machine.run().main.map((value, i) => [names[i] ?? `variable ${i + 1}`, value]);
    if (rows.length) $('results').appendChild(table(rows));
  }

  // The label of the code a frame runs: the label line nearest above its
  // first instruction.
  function labelAbove(line) {
    const lines = compiled.asm.split('\n');
    for (let i = line - 2; i >= 0; i--) {
      if (/^[^\t ].*:$/.test(lines[i])) return lines[i].slice(0, -1);
    }
    return '';
  }

  function frameTable(frame, index, count) {
    const outline = compiled.outline;
    const label = index === 0 ? '' : labelAbove(frame.entry_line);
    const names = index === 0 ? outline.header : outline.blocks[label] || [];
    const title = index === 0 ? 'root: in/out variables'
      : `${label === 'aGamma' ? 'main block' : 'proc ' + label} (returns to line ${frame.return_line})`;
    const t = table(frame.variables.map((value, i) => [names[i] ?? `#${i + 1}`, value]));
    t.className = 'frame' + (index === count - 1 ? ' current' : '');
    t.createCaption().textContent = title;
    return t;
  }

  function showState(state) {
    const marks = {};
    if (state.line) marks[state.line] = state.status === 'runtime_error' ? 'error' : 'current';
    if (target && !marks[target]) marks[target] = 'target';
    showAssembly(marks);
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
    $('step').disabled = $('run-to').disabled = $('continue').disabled = stopped;
  }

  async function debug() {
    const values = inputValues();
    if (!values) return;
    $('results').innerHTML = '';
    session = await window.kel.debug(compiled.asm, values, maxSteps());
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

  $('run').addEventListener('click', run);
  $('debug').addEventListener('click', debug);
  $('step').addEventListener('click', () => showState(session.step()));
  $('run-to').addEventListener('click', runTo);
  $('continue').addEventListener('click', () => showState(session.run()));
  // A click on an assembly line number picks the line to run to.
  $('assembly').addEventListener('click', (event) => {
    const number = event.target.closest('.number');
    if (number && session) setTarget(Number(number.dataset.line));
  });
  document.addEventListener('kel-compiled', onCompiled);
})();
