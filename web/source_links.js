// Links the source and the assembly under the pointer: pointing at a source
// line marks the instructions it became, pointing at an instruction marks
// the source line and token it came from and the other instructions of
// that line. Each line that became code has its own colour in both panes
// (source_map.js); a linked line is filled with it.
import { page } from './playground.js';

const $ = (id) => document.getElementById(id);
const editor = page.editor;

// Marks source line `line` and its instructions; 0 clears the marks.
// Marks go when a pane is drawn again, so each call starts afresh.
function link(line) {
  document.querySelectorAll('#editor .linked, #assembly .linked').forEach((e) => e.classList.remove('linked'));
  const map = page.sourceMap();
  const lines = map && line ? map.assemblyLinesOf(line) : [];
  if (!lines.length) return;
  editor.toggleLineClass(line, 'linked', true);
  for (const n of lines) {
    $('assembly').querySelectorAll(`[data-line="${n}"]`).forEach((e) => e.classList.add('linked'));
  }
}

// The editor's text lies under its textarea, so the line is found by the
// pointer's height.
function onEditor(event) {
  editor.point([]);
  link(editor.lineAt(event.clientY));
}

// An instruction also marks its own token.
function onAssembly(event) {
  const map = page.sourceMap();
  const element = event.target.closest('[data-line]');
  const span = map && element ? map.spanOf(Number(element.dataset.line)) : null;
  editor.point(span ? [[...map.range(span), 'mark-linked']] : []);
  link(span ? span[0] : 0);
}

function leave() {
  editor.point([]);
  link(0);
}

const area = $('editor');
area.addEventListener('mousemove', onEditor);
area.addEventListener('mouseleave', leave);
$('assembly').addEventListener('mousemove', onAssembly);
$('assembly').addEventListener('mouseleave', leave);
