// The TextMate grammars (editors/textmate/) against the compilers.
//
//   node grammar_check.js TEXTMATE_DIR WORK_DIR
//
// WORK_DIR holds kel sources NAME.kel, each with NAME.kel.spans, what
// kel-token-spans made of it: every span the scanner reads, "LINE COLUMN
// LENGTH NAME". Every byte of every span must get the class of its token
// from kel.tmLanguage.json (a keyword, an operator, a comment, no scope for
// white space...), and every token must be a token of its own there too
// (<> is not < and >, in/out not in, / and out).
//
// WORK_DIR also holds NAME.s, assembly the compilers wrote: each label, each
// mnemonic and each operand must get its class from kelasm.tmLanguage.json.
//
// vscode-textmate and vscode-oniguruma come from NODE_PATH.
'use strict';

const fs = require('fs');
const path = require('path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const [textmateDir, workDir] = process.argv.slice(2);

// The class a scanner token must get.
const tokenClasses = {
  keyword: ['INOUT', 'VAR', 'CONST', 'PROC', 'BEGN', 'END', 'IF', 'THEN', 'ELSE', 'WHILE', 'DO'],
  operator: ['ASSIGN', 'ADD', 'SUB', 'MUL', 'DIV', 'EQ', 'NEQ', 'GE', 'GT', 'LE', 'LT', 'OR', 'AND', 'NOT'],
  punctuation: ['OPEN', 'CLOSE', 'SEMICOLON', 'DOT', 'COMMA'],
  number: ['NUM'],
  identifier: ['ID'],
  comment: ['COMMENT'],
  blank: ['BLANK'],
  error: ['ERROR'],
};
const classOfToken = new Map();
for (const [cls, names] of Object.entries(tokenClasses)) for (const name of names) classOfToken.set(name, cls);
// Spans that may share a TextMate token with their neighbours.
const runs = new Set(['COMMENT', 'BLANK', 'ERROR']);

// The class a TextMate scope stack shows: a comment wins over what it
// holds (its delimiters' punctuation); else the innermost scope decides.
const scopeClasses = [
  ['comment.', 'comment'],
  ['invalid.', 'error'],
  ['keyword.operator.', 'operator'],
  ['keyword.', 'keyword'],
  ['storage.', 'keyword'],
  ['constant.numeric.', 'number'],
  ['variable.', 'identifier'],
  ['entity.name.', 'identifier'],
  ['punctuation.', 'punctuation'],
];
function classOfScopes(scopes) {
  const inner = scopes.slice(1);
  if (inner.some((s) => s.startsWith('comment.'))) return 'comment';
  const last = inner[inner.length - 1];
  if (last === undefined) return 'blank';
  const found = scopeClasses.find(([prefix]) => last.startsWith(prefix));
  return found ? found[1] : last;
}

async function loadGrammars() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const files = { 'source.kel': 'kel.tmLanguage.json', 'source.kelasm': 'kelasm.tmLanguage.json' };
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scope) => {
      const file = path.join(textmateDir, files[scope]);
      return vsctm.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  return { kel: await registry.loadGrammar('source.kel'), asm: await registry.loadGrammar('source.kelasm') };
}

// A source's lines as the editor has them: text, the TextMate tokens, and
// for each byte of the line the index of its character in the text.
function tokenizeLines(grammar, bytes) {
  const lines = [];
  let stack = vsctm.INITIAL;
  let start = 0;
  while (start <= bytes.length) {
    let end = bytes.indexOf(10, start);
    if (end < 0) end = bytes.length;
    const lineBytes = bytes.subarray(start, end);
    const text = lineBytes.toString('utf8');
    if (!Buffer.from(text, 'utf8').equals(lineBytes)) throw new Error(`line at byte ${start} is not UTF-8`);
    const charAt = [];
    let char = 0;
    for (const c of text) {
      for (let n = Buffer.byteLength(c); n > 0; --n) charAt.push(char);
      char += c.length;  // 2 for a character beyond 16 bits
    }
    charAt.push(text.length);
    const result = grammar.tokenizeLine(text, stack);
    stack = result.ruleStack;
    // For each character the TextMate token it belongs to, -1 for none.
    const tokenOf = new Array(text.length + 1).fill(-1);
    result.tokens.forEach((t, i) => tokenOf.fill(i, t.startIndex, Math.min(t.endIndex, text.length)));
    lines.push({ text, tokens: result.tokens, tokenOf, charAt });
    start = end + 1;
  }
  return lines;
}

function tokenAt(line, char) {
  return line.tokens[line.tokenOf[char]];
}

// Whether the characters [first, last) are one TextMate token of their own.
function isOneToken(line, first, last) {
  const token = line.tokenOf[first];
  return token >= 0 && line.tokens[token].startIndex === first && line.tokens[token].endIndex === last;
}

const failures = [];
function fail(where, message) {
  failures.push(`${where}: ${message}`);
}

// One kel source: returns the number of scanner spans checked.
function checkSource(grammar, sourcePath) {
  const lines = tokenizeLines(grammar, fs.readFileSync(sourcePath));
  const spans = fs.readFileSync(sourcePath + '.spans', 'utf8').trim().split('\n');
  const name = path.basename(sourcePath);
  for (const span of spans) {
    const [lineNo, column, length, token] = span.split(' ');
    const want = classOfToken.get(token);
    let lineIndex = Number(lineNo) - 1;
    let byte = Number(column) - 1;
    const where = `${name}:${lineNo}:${column} ${token}`;
    // A span may cross lines (a block comment, blank lines): byte by byte.
    for (let left = Number(length); left > 0; --left, ++byte) {
      const line = lines[lineIndex];
      if (byte === line.charAt.length - 1) {
        ++lineIndex;
        byte = -1;
        continue;  // the newline: an editor shows no token for it
      }
      const char = line.charAt[byte];
      const got = tokenAt(line, char);
      const cls = got ? classOfScopes(got.scopes) : 'blank';
      if (cls !== want) {
        fail(where, `'${line.text.slice(char, char + 1)}' is ${cls} (${got ? got.scopes.join(' ') : 'no token'}), not ${want}`);
        break;
      }
    }
    if (runs.has(token)) continue;
    const line = lines[Number(lineNo) - 1];
    const first = line.charAt[Number(column) - 1];
    const last = line.charAt[Number(column) - 1 + Number(length)];
    if (!isOneToken(line, first, last)) fail(where, 'not a token of its own in the grammar');
  }
  return spans.length;
}

// The assembly's classes, by mnemonic: its own, then its operands'.
const mnemonicClasses = {
  LIT: ['keyword', 'number'],
  LOAD: ['keyword', 'number', 'number'],
  STO: ['keyword', 'number', 'number'],
  CALL: ['keyword', 'identifier', 'number', 'number'],
  JMP: ['keyword', 'label'],
  JFALSE: ['keyword', 'label'],
  RET: ['keyword'],
};
for (const op of ['ADD', 'SUB', 'MULT', 'DIV', 'EQ', 'NEQ', 'GE', 'GT', 'LE', 'LT', 'AND', 'OR', 'NOT']) {
  mnemonicClasses[op] = ['operator'];
}

// One assembly text: returns the number of words checked.
function checkAssembly(grammar, asmPath) {
  const lines = tokenizeLines(grammar, fs.readFileSync(asmPath));
  const name = path.basename(asmPath);
  let words = 0;
  lines.forEach((line, index) => {
    if (line.text === '') return;
    const label = /^([^\t :]+):$/.exec(line.text);
    const fields = label ? [label[1]] : line.text.trimStart().split(' ');
    let classes = label ? ['identifier'] : mnemonicClasses[fields[0]];
    if (classes === undefined) return fail(`${name}:${index + 1}`, `unknown mnemonic ${fields[0]}`);
    let char = label ? 0 : line.text.length - line.text.trimStart().length;
    fields.forEach((field, i) => {
      // A jump to 0 halts: a number, not a label.
      let want = classes[i] === 'label' ? (field === '0' ? 'number' : 'identifier') : classes[i];
      const got = tokenAt(line, char);
      const cls = got ? classOfScopes(got.scopes) : 'blank';
      if (field !== '' && cls !== want) fail(`${name}:${index + 1}:${char + 1}`, `'${field}' is ${cls}, not ${want}`);
      ++words;
      char += field.length + 1;
    });
  });
  return words;
}

async function main() {
  const grammars = await loadGrammars();
  const files = fs.readdirSync(workDir).sort();
  let spans = 0;
  let sources = 0;
  let words = 0;
  let texts = 0;
  for (const file of files) {
    const full = path.join(workDir, file);
    if (file.endsWith('.kel')) {
      spans += checkSource(grammars.kel, full);
      ++sources;
    } else if (file.endsWith('.s')) {
      words += checkAssembly(grammars.asm, full);
      ++texts;
    }
  }
  for (const f of failures.slice(0, 40)) console.log(f);
  if (failures.length > 40) console.log(`... and ${failures.length - 40} more`);
  console.log(`kel: ${spans} scanner spans in ${sources} sources; assembly: ${words} words in ${texts} texts`);
  process.exit(failures.length === 0 && sources > 0 && texts > 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
