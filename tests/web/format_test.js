// The page's Format button in a real browser: every example and a badly
// laid out program with comments come out as the native kelfmt writes
// them, Undo brings the text back, and a source with a syntax error is
// left as it is with the compiler's message. Also reports (does not
// assert) what one key costs on a 40 KB program.
//
//   node format_test.js PAGE_DIR NATIVE_BIN_DIR EXAMPLES_DIR
//
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Browser } = require('./browser');
const { serve } = require('./server');

const [pageDir, binDir, examplesDir] = process.argv.slice(2).map((p) => path.resolve(p));
const CHROMIUM = process.env.KELC_CHROMIUM || '/usr/bin/chromium';

const { check, finish } = require('./checks');

function kelfmt(source) {
  const run = spawnSync(path.join(binDir, 'kelfmt'), [], { input: source });
  if (run.error) throw run.error;
  return { out: run.stdout.toString('utf8'), status: run.status };
}

const messy = 'in/out x;var i;/* count */\nbegin i:=0;while i<3 do begin i:=i+1 ; x:=x*2 end\n\n\n// done\nend.';

async function format(page, source) {
  await page.call((t) => { window.kelPage.editor.text = t; }, source);
  await page.click('#format');
  await page.waitFor(`window.kelPage.editor.text !== ${JSON.stringify(source)} ||
    !document.getElementById('format-status').hidden`);
  return page.eval('window.kelPage.editor.text');
}

// What one key costs the editor on a 40 KB program: the time the page
// spends in the input event (the compile waits for a pause in typing).
// Reported, not asserted: it depends on the machine.
async function reportTyping(page) {
  const line = '  total := total + i * two;\n';
  const big = 'var i, total, two;\nbegin\n' + line.repeat(Math.ceil(40960 / line.length)) + '  i := 0\nend.\n';
  const times = await page.call((text) => {
    window.kelPage.editor.text = text;
    const area = window.kelPage.editor.textarea;
    const spent = [];
    for (let i = 0; i < 20; i++) {
      area.setSelectionRange(30 + i, 30 + i);
      const start = performance.now();
      area.setRangeText('x', 30 + i, 30 + i, 'end');
      area.dispatchEvent(new Event('input'));
      spent.push(performance.now() - start);
    }
    return spent.sort((a, b) => a - b);
  }, big);
  console.log(`typing: one key on a ${big.length}-byte program: median ${times[10].toFixed(2)} ms, ` +
    `slowest ${times[19].toFixed(2)} ms (20 keys)`);
}

async function main() {
  if (!fs.existsSync(CHROMIUM)) {
    console.log(`skipped: no browser at ${CHROMIUM} (install the Debian package chromium)`);
    process.exit(77);
  }
  const server = await serve(pageDir);
  const browser = await Browser.launch(CHROMIUM);
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.exposeModules();
    await page.waitFor(`!document.getElementById('format').disabled`, 60000);

    const examples = fs.readdirSync(examplesDir).filter((f) => f.endsWith('.kel')).sort();
    for (const name of examples) {
      const source = fs.readFileSync(path.join(examplesDir, name), 'utf8');
      const expected = kelfmt(source).out;
      if (expected === source) continue;  // already laid out: the button changes nothing
      check(`format: ${name}`, await format(page, source), expected);
    }
    check('format: a badly laid out program', await format(page, messy), kelfmt(messy).out);
    await page.eval(`document.execCommand('undo')`);
    check('undo: the text as it was', await page.eval('window.kelPage.editor.text'), messy);

    const broken = 'var i;\nbegin i := 1 +\nend.\n';
    check('a syntax error: the text kept', await format(page, broken), broken);
    check('a syntax error: the message', await page.eval(`document.getElementById('format-status').textContent`),
      'Not formatted: SYNTACTIC ERROR (Line 3): syntax error, unexpected END, expecting OPEN or NUM or ID or NOT');
    await reportTyping(page);
    check('page: no script errors', page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

main().catch((error) => {
  console.log(error.stack);
  process.exit(1);
});
