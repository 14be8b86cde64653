// The compiler view's name table on a screen of 1280x800: a table of
// four levels whose entries wrap shows whole, with no line cut at the
// box's foot, and the box holds a whole number of lines.
//
//   node name_table_test.js PAGE_DIR
//
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser } = require('./browser');
const { serve } = require('./server');

const pageDir = path.resolve(process.argv[2]);
const CHROMIUM = process.env.KELC_CHROMIUM || '/usr/bin/chromium';

// Three nested blocks, each declaring names: at the innermost block's
// start the table has four levels, two of them wrapping.
const SOURCE = 'in/out a, b;\nconst k = 1;\nvar c, d, e;\nproc p; var f, g, h;\n  proc q; var i, j;\n' +
  '    begin i := 1 end;\n  begin q() end;\nbegin p() end.\n';

const { check, finish } = require('./checks');

async function main() {
  if (!fs.existsSync(CHROMIUM)) {
    console.log(`skipped: no browser at ${CHROMIUM} (install the Debian package chromium)`);
    process.exit(77);
  }
  const server = await serve(pageDir);
  const browser = await Browser.launch(CHROMIUM);
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.exposeModules();
    await page.eval('window.kelCompilerView.ready()');
    await page.call(async (text) => {
      document.getElementById('program').value = 'kelc';
      window.kelPage.editor.textarea.value = text;
      window.kelPage.editor.changed();
      await window.kelCompilerView.explain();
    }, SOURCE);
    // The step with the most levels in its table.
    const widest = await page.eval(`(() => {
      const view = window.kelCompilerView;
      let best = 0, most = -1;
      for (let i = 0; i < view.steps().length; i++) {
        const rows = view.rows(i);
        if (rows > most) [best, most] = [i, rows];
      }
      return best;
    })()`);
    await page.eval(`(() => {
      const slider = document.getElementById('explain-slider');
      slider.value = '${widest}';
      slider.dispatchEvent(new Event('input'));
    })()`);
    const box = await page.eval(`(() => {
      const names = document.getElementById('explain-names');
      const style = getComputedStyle(names);
      const inner = names.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
      const line = parseFloat(style.lineHeight);
      return {
        entries: names.querySelectorAll('div').length,
        wrapped: [...names.querySelectorAll('div')].filter((d) => d.getBoundingClientRect().height > 1.5 * line).length,
        cut: names.scrollHeight > names.clientHeight,
        wholeLines: Math.abs(Math.round(inner / line) * line - inner) < 0.5,
      };
    })()`);
    check('the table has four levels, some wrapping', [box.entries, box.wrapped > 0], [4, true]);
    check('it shows whole', box.cut, false);
    check('its box holds whole lines', box.wholeLines, true);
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
