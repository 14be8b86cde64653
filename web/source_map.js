// A compile's description (kel.describe) as the page reads it: the source
// line and token each assembly line came from and back, a colour for each
// source line that became code, and the names of the header and of the
// main block's variables. Places in the description are UTF-8 byte
// offsets of the source; the page's text is a script string, so each is
// turned into a string index here.
// index[b]: the string index where byte offset b of the text's UTF-8 form
// falls.
function byteIndexes(text) {
  const index = [];
  for (let i = 0; i < text.length; i++) {
    const code = text.codePointAt(i);
    const bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    for (let b = 0; b < bytes; b++) index.push(i);
    if (code > 0xffff) i++;
  }
  index.push(text.length);
  return index;
}

// Hues far apart for neighbouring lines: steps of the golden angle.
const hueOf = (line) => Math.round((line * 137.508) % 360);

class SourceMap {
  constructor(description, source) {
    this.description = description;
    this.index = byteIndexes(source);
    this.byLine = new Map();  // source line -> its assembly lines
    description.lines.forEach((entry, i) => {
      if (!entry) return;
      const line = entry.at[0];
      if (!this.byLine.has(line)) this.byLine.set(line, []);
      this.byLine.get(line).push(i + 1);
    });
  }

  // The span ([line, column, end_line, end_column, begin, end]) of the
  // token assembly line `n` came from; null for a line of the frame.
  spanOf(n) {
    const entry = this.description.lines[n - 1];
    return entry ? entry.at : null;
  }

  sourceLineOf(n) {
    const span = this.spanOf(n);
    return span ? span[0] : 0;
  }

  assemblyLinesOf(line) { return this.byLine.get(line) || []; }

  // [start, end] string indexes of a span.
  range(span) { return [this.index[span[4]], this.index[span[5]]]; }

  // {source line: hue} and {assembly line: hue}, for the panes' colours.
  sourceHues() {
    const hues = {};
    for (const line of this.byLine.keys()) hues[line] = hueOf(line);
    return hues;
  }

  assemblyHues() {
    const hues = {};
    for (const [line, lines] of this.byLine) for (const n of lines) hues[n] = hueOf(line);
    return hues;
  }

  headerNames() { return this.description.header.map((entry) => entry.name); }

  mainBlockNames() {
    const main = this.description.blocks[0];
    return main ? main.variables.map((entry) => entry.name) : [];
  }
}

export { SourceMap };
