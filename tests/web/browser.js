// Headless Chromium driven over its DevTools pipe (file descriptors 3 and 4:
// JSON messages ended by a NUL byte). No network and no npm packages needed.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Chromium's sandbox cannot start as root, and is kept for anyone else.
const FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--remote-debugging-pipe', '--window-size=1280,1000',
  ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];

class Browser {
  static async launch(executable) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-chromium-'));
    const child = spawn(executable, [...FLAGS, `--user-data-dir=${profile}`, 'about:blank'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    child.stderr.on('data', (data) => { browser.log += data; });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.log = '';
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = '';
    child.stdio[4].on('data', (data) => {
      buffered += data.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.receive(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    child.on('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error('browser exited\n' + this.log));
    });
  }

  receive(message) {
    if (message.id === undefined) {
      this.listeners.forEach((listener) => listener(message));
      return;
    }
    const { resolve, reject, method } = this.pending.get(message.id);
    this.pending.delete(message.id);
    if (message.error) reject(new Error(`${method}: ${message.error.message}`));
    else resolve(message.result);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { width: 1280, height: 1000, deviceScaleFactor: 1, mobile: false });
    return page;
  }

  async close() {
    // Closing through the protocol lets every browser process end before
    // the profile is removed.
    const exited = new Promise((resolve) => this.child.once('exit', resolve));
    if (this.child.exitCode === null) this.send('Browser.close').catch(() => {});
    await exited;
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown') {
        this.errors.push(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text);
      }
      if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error') {
        this.errors.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
      }
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async goto(url) {
    const loaded = new Promise((resolve) => this.browser.listeners.push((message) => {
      if (message.sessionId === this.sessionId && message.method === 'Page.loadEventFired') resolve();
    }));
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // Binds the playground's modules to the globals the checks call (kel,
  // kelPage, kelScan, KelEditor, kelCompilerView): importing a module the
  // page has loaded gives the page's own instance.
  exposeModules() {
    return this.eval(`Promise.all(['./kel.js', './playground.js', './editor.js', './compiler_view.js'].map((m) => import(m)))
      .then(([kel, playground, editor, view]) => {
        Object.assign(window, { kel: kel.kel, kelPage: playground.page, kelScan: editor.scan, KelEditor: editor.Editor,
          kelCompilerView: view.compilerView });
        return true;
      })`);
  }

  // Runs `source` in every document the page loads from now on, before the
  // document's own scripts.
  addInitScript(source) { return this.send('Page.addScriptToEvaluateOnNewDocument', { source }); }

  // Evaluates an expression in the page (awaiting a promise) and returns its
  // value as JSON.
  async eval(expression) {
    const result = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      throw new Error(result.exceptionDetails.exception?.description ?? result.exceptionDetails.text);
    }
    return result.result.value;
  }

  // Calls a function in the page with JSON arguments.
  call(fn, ...args) { return this.eval(`(${fn})(...${JSON.stringify(args)})`); }

  async waitFor(expression, timeoutMs = 10000) {
    const until = Date.now() + timeoutMs;
    while (!(await this.eval(expression))) {
      if (Date.now() > until) throw new Error('timed out waiting for ' + expression);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // The middle of the element, scrolled into view.
  async middle(selector) {
    const box = await this.call((s) => {
      const element = document.querySelector(s);
      if (!element) return null;
      element.scrollIntoView({ block: 'nearest' });
      const r = element.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    }, selector);
    if (!box) throw new Error('no element ' + selector);
    return box;
  }

  // A real mouse click in the middle of the element.
  async click(selector) {
    const box = await this.middle(selector);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
  }

  // The pointer moved to the middle of the element (whatever lies on top
  // of it there gets the events).
  async hover(selector) {
    const box = await this.middle(selector);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: box.x, y: box.y });
  }

  // Chooses an option of a select element, as a user's pick does.
  choose(selector, value) {
    return this.call((s, v) => {
      const select = document.querySelector(s);
      select.value = v;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }, selector, value);
  }

  // Types text as keyboard input into the focused element.
  async type(text) { await this.send('Input.insertText', { text }); }

  // Selects all text of the focused element as Ctrl+A does.
  async selectAll() {
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'a', code: 'KeyA', modifiers: 2, commands: ['selectAll'] });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'a', code: 'KeyA', modifiers: 2 });
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

module.exports = { Browser };
