// The page: editor, compiler choice, examples, compile (as the user types,
// and on the button), share link.
import { Editor, scan } from './editor.js';
import { kel } from './kel.js';
import { SourceMap } from './source_map.js';

// The page's parts that the other panels share (the module's export).
export const page = (function () {
  const $ = (id) => document.getElementById(id);
  const editor = new Editor($('editor'), () => {
    $('share-link').hidden = true;
    compileSoon();
    // Other panels (the compiler view) hear that what they show may be old.
    document.dispatchEvent(new Event('kel-source-changed'));
  });
  editor.textarea.addEventListener('input', () => { $('example').value = ''; });

  // Output bytes for display: UTF-8 where it decodes, NUL made visible.
  function display(byteString) {
    const bytes = Uint8Array.from(byteString, (c) => c.charCodeAt(0));
    return new TextDecoder().decode(bytes).replace(/\0/g, '\u2400');
  }

  function escapeHtml(text) {
    return text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' }[c]));
  }

  // A listing with line numbers; `marks` maps line numbers to classes,
  // `hues` line numbers to the colour of the source line they came from.
  function renderListing(root, text, marks, hues) {
    const lines = text.split('\n');
    if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
    const open = (kind, n) => {
      const hue = hues ? hues[n] : undefined;
      return `<div class="${kind}${marks && marks[n] ? ' ' + marks[n] : ''}${hue !== undefined ? ' mapped' : ''}" ` +
        `data-line="${n}"${hue !== undefined ? ` style="--hue: ${hue}"` : ''}>`;
    };
    root.innerHTML = '<div class="gutter">' + lines.map((_, i) => `${open('number', i + 1)}${i + 1}</div>`).join('') +
      '</div><pre>' + lines.map((line, i) => `${open('line', i + 1)}${escapeHtml(line)}</div>`).join('') + '</pre>';
  }

  // The diagnostics listed, from the compile's description: each with the
  // line the compiler names, its text without the line feeds around it.
  // The count of syntax errors is not listed (it names no line; standard
  // error shows it after its syntax error). The texts are script strings
  // already (a byte that is not UTF-8 is U+FFFD), so only NUL is made
  // visible.
  //
  // Each carries its entry in the index of messages (kelrun --why), and a
  // syntax error the notes kelrun writes under it; the grouping warnings
  // kelrun writes before a run follow the diagnostics.
  function listedDiagnostics(description) {
    if (!description) return [];
    const messages = description.messages || { codes: [], entries: {}, notes: [], warnings: [] };
    const listed = description.diagnostics.map((d, i) => ({
      kind: d.kind,
      line: d.line,
      text: d.text.replace(/^\n+|\n+$/g, '').replace(/\0/g, '\u2400'),
      code: messages.codes[i] || '',
      entry: messages.entries[messages.codes[i]] || '',
      notes: d.kind === 'syntax_error' ? messages.notes : [],
    })).filter((d) => d.kind !== 'syntax_error_count');
    for (const [line, , text] of messages.warnings)
      listed.push({ kind: 'warning', line, text: `warning: ${text}`, code: '', entry: '', notes: [] });
    return listed;
  }

  // A list of many thousands of diagnostics would hold the page for
  // seconds on every compile (a binary file pasted in makes one per line):
  // the first are listed, the rest counted. Every line stays marked, and
  // standard error as written holds them all.
  const LISTED_DIAGNOSTICS = 1000;

  function listDiagnostics(diagnostics) {
    const list = $('diagnostics');
    list.innerHTML = '';
    for (const d of diagnostics.slice(0, LISTED_DIAGNOSTICS)) {
      const item = document.createElement('li');
      item.dataset.line = d.line;
      if (d.kind === 'warning') item.className = 'warning';
      const message = item.appendChild(document.createElement('span'));
      message.className = 'message';
      // A compiler's message names its line itself; a warning does not.
      message.textContent = d.kind === 'warning' ? `line ${d.line}: ${d.text}` : d.text;
      if (d.code) {
        // The entry of the index of messages, shown on demand.
        const why = item.appendChild(document.createElement('details'));
        why.className = 'why';
        why.appendChild(document.createElement('summary')).textContent = `why: ${d.code}`;
        why.appendChild(document.createElement('pre')).textContent = d.entry;
      }
      for (const [line, column, text] of d.notes) {
        const note = item.appendChild(document.createElement('div'));
        note.className = 'syntax-note';
        note.textContent = `${line}:${column}: note: ${text}`;
      }
      item.addEventListener('click', () => editor.showLine(d.line));
      list.appendChild(item);
    }
    const more = diagnostics.length - LISTED_DIAGNOSTICS;
    if (more > 0) {
      const item = list.appendChild(document.createElement('li'));
      item.className = 'more';
      item.textContent = `and ${more} more: see standard error as written`;
    }
  }

  // `description`: the same compile's, or null if there is none.
  function showCompile(result, description) {
    renderListing($('assembly'), display(result.stdout), {}, sourceMap ? sourceMap.assemblyHues() : undefined);
    $('assembly').classList.toggle('empty', result.stdout === '');
    const status = $('status');
    status.textContent = `exit status ${result.status}`;
    status.className = 'status ' + (result.status === 0 && result.stderr === '' ? 'ok' : 'failed');
    $('stderr').textContent = display(result.stderr);
    const diagnostics = listedDiagnostics(description);
    listDiagnostics(diagnostics);
    const marks = {};
    for (const d of diagnostics) if (d.kind !== 'warning') marks[d.line] = 'error';
    // Other output on standard error (a usage or fatal message) still shows.
    if (diagnostics.every((d) => d.kind === 'warning') && result.stderr.trim() !== '') {
      const item = document.createElement('li');
      item.textContent = display(result.stderr.trim());
      $('diagnostics').appendChild(item);
    }
    editor.mark(marks, sourceMap ? sourceMap.sourceHues() : {});
  }

  let lastCompile = null;
  let sourceMap = null;  // the last compile's description, read (source_map.js)
  let generation = 0;    // of the compile last begun: an older one that ends later is not shown
  let timer = null;

  // The description of the same compile; null if it does not describe the
  // compile shown (the compiler's output is what the page shows).
  async function describeCompile(program, source, result) {
    try {
      const description = await kel.describe(program, source, true);
      return description.text === result.stdout ? description : null;
    } catch (error) {
      return null;
    }
  }

  async function compile() {
    clearTimeout(timer);
    const mine = ++generation;
    const program = $('program').value;
    const source = editor.text;
    let result;
    let description;
    try {
      result = await kel.compile(program, source);
      description = await describeCompile(program, source, result);
    } catch (error) {
      if (mine !== generation) return null;
      $('status').textContent = `${program} stopped: ${error.message}`;
      $('status').className = 'status failed';
      return null;
    }
    if (mine !== generation) return null;
    const map = description ? new SourceMap(description, source) : null;
    lastCompile = { program, source, result, map };
    sourceMap = map;
    showCompile(result, description);
    document.dispatchEvent(new CustomEvent('kel-compiled', { detail: lastCompile }));
    return result;
  }

  // Compiles once the typing pauses, so that the assembly follows the text.
  const TYPING_PAUSE_MS = 300;
  function compileSoon() {
    clearTimeout(timer);
    timer = setTimeout(() => { kel.ready.then(compile, () => {}); }, TYPING_PAUSE_MS);
  }

  // Programs with an in/out header are for kelc; without one, only
  // kelc-basic accepts them. The header is the first token the scanner
  // does not skip, matched by the header's rule.
  function compilerFor(source) {
    const tables = window.kelScannerTables;
    for (const [, , cls, rule] of scan(source, tables)) {
      if (cls === 'space' || cls === 'comment') continue;
      return rule === tables.header ? 'kelc' : 'kelc-basic';
    }
    return 'kelc';
  }

  function exampleText(name) {
    const bytes = Uint8Array.from(window.kelExamples[name], (c) => c.charCodeAt(0));
    return new TextDecoder().decode(bytes);
  }

  function loadExample(name) {
    const source = exampleText(name);
    $('program').value = compilerFor(source);
    editor.text = source;
  }

  // Share links carry the compiler and the source in the fragment, which
  // never leaves the browser.
  function base64url(text) {
    const bytes = new TextEncoder().encode(text);
    let binary = '';
    bytes.forEach((b) => { binary += String.fromCharCode(b); });
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return new TextDecoder().decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
  }

  function shareLink() {
    const params = new URLSearchParams({ program: $('program').value, source: base64url(editor.text) });
    return location.href.replace(/#.*$/, '') + '#' + params;
  }

  function loadFromLink() {
    const params = new URLSearchParams(location.hash.slice(1));
    if (!params.has('source')) return false;
    try {
      editor.text = fromBase64url(params.get('source'));
    } catch (e) {
      return false;
    }
    if (kel.programs.includes(params.get('program'))) $('program').value = params.get('program');
    return true;
  }

  function setup() {
    // The compilers as the build lists them (kel.programs), not a copy here.
    for (const name of kel.programs) $('program').add(new Option(name, name));
    const examples = $('example');
    for (const name of Object.keys(window.kelExamples)) examples.add(new Option(name, name));
    examples.addEventListener('change', () => { if (examples.value) loadExample(examples.value); });
    $('compile').addEventListener('click', compile);
    $('program').addEventListener('change', compileSoon);
    $('share').addEventListener('click', () => {
      const field = $('share-link');
      field.value = shareLink();
      field.hidden = false;
      field.select();
      history.replaceState(null, '', field.value);
    });
    if (!loadFromLink()) {
      const first = Object.keys(window.kelExamples)[0];
      if (first) {
        examples.value = first;
        loadExample(first);
      }
    }
    kel.ready.then(() => {
      $('loading').hidden = true;
      $('compile').disabled = false;
      compileSoon();
    }, (error) => {
      $('loading').textContent = `The compilers could not be loaded: ${error.message}.`;
      $('loading').className = 'error-text';
    });
  }

  setup();
  return { editor, compile, renderListing, display, escapeHtml,
    lastCompile: () => lastCompile, sourceMap: () => sourceMap };
})();
