// The Format button: the source laid out as kelfmt lays it out, put in the
// editor as one edit that Undo takes back. A source with a lexical or
// syntax error is left as it is, and the compiler's first message says why.
import { kel } from './kel.js';
import { page } from './playground.js';

const button = document.getElementById('format');
const status = document.getElementById('format-status');

// Replaces the whole text through the browser's editing, so that Undo
// restores the text as it was; where that is refused, set directly.
function replaceText(text) {
  const area = page.editor.textarea;
  area.focus();
  area.select();
  if (!document.execCommand('insertText', false, text)) page.editor.text = text;
}

function firstMessage(messages) {
  return messages.split('\n').map((line) => line.trim()).find((line) => line !== '') || '';
}

button.addEventListener('click', async () => {
  const source = page.editor.text;
  const result = await kel.format(source);
  if (page.editor.text !== source) return;  // typed meanwhile: that text is not the one formatted
  status.hidden = result.formatted;
  if (!result.formatted) {
    status.textContent = 'Not formatted: ' + firstMessage(result.messages);
    return;
  }
  if (result.text !== source) replaceText(result.text);
});

kel.ready.then(() => { button.disabled = false; });
