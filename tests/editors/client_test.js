// The VS Code extension's client (editors/vscode/extension.js) with the
// editor and the language client library replaced by stand-ins that record
// what it asks of them: how it starts kel-lsp for each setting, and that a
// change of setting restarts the server.
//
//   node client_test.js EXTENSION_JS
'use strict';

const assert = require('assert');
const Module = require('module');

const [extensionPath] = process.argv.slice(2);

// What the stand-ins saw, and the settings they answer with.
let settings = {};
let clients = [];
let errors = [];
let configurationListener;
let failStart = false;

class LanguageClient {
  constructor(id, name, server, options) {
    Object.assign(this, { id, name, server, options, running: false });
    clients.push(this);
  }
  async start() {
    if (failStart) throw new Error('spawn kel-lsp ENOENT');
    this.running = true;
  }
  async stop() {
    this.running = false;
  }
}

const vscode = {
  workspace: {
    getConfiguration: (section) => ({ get: (key) => settings[`${section}.${key}`] }),
    onDidChangeConfiguration: (listener) => {
      configurationListener = listener;
      return { dispose() {} };
    },
  },
  window: { showErrorMessage: (message) => errors.push(message) },
  commands: { registerCommand: (name, run) => ({ name, run, dispose() {} }) },
};

const load = Module._load;
Module._load = function (request, ...rest) {
  if (request === 'vscode') return vscode;
  if (request === 'vscode-languageclient/node') return { LanguageClient };
  return load.call(this, request, ...rest);
};
const extension = require(extensionPath);

async function activate(values) {
  settings = values;
  clients = [];
  errors = [];
  const context = { subscriptions: [] };
  await extension.activate(context);
  return context;
}

// Settings -> the server's command line and initializationOptions (the
// code lenses' kelrun and run time last: their defaults, but where set).
const cases = [
  [{}, 'kel-lsp', [], 'auto', true],
  [{ 'kel.compiler': 'auto' }, 'kel-lsp', [], 'auto', true],
  [{ 'kel.compiler': 'kelc' }, 'kel-lsp', ['--compiler', 'kelc'], 'kelc', true],
  [{ 'kel.compiler': 'kelc-proc', 'kel.inlayHints': false }, 'kel-lsp', ['--compiler', 'kelc-proc'], 'kelc-proc', false],
  [{ 'kel.compiler': 'kelc-basic', 'kel.server.path': '/opt/kel/bin/kel-lsp' }, '/opt/kel/bin/kel-lsp',
    ['--compiler', 'kelc-basic'], 'kelc-basic', true],
  [{ 'kel.kelrun': '/opt/kel/bin/kelrun', 'kel.runSeconds': 30 }, 'kel-lsp', [], 'auto', true, '/opt/kel/bin/kelrun', 30],
];

async function main() {
  for (const [values, command, args, compiler, inlayHints, kelrun = '', runSeconds = 10] of cases) {
    await activate(values);
    assert.strictEqual(clients.length, 1);
    const [client] = clients;
    assert.deepStrictEqual(client.server, { command, args }, JSON.stringify(values));
    assert.deepStrictEqual(client.options.initializationOptions, { compiler, inlayHints, kelrun, runSeconds });
    assert.deepStrictEqual(client.options.documentSelector, [{ language: 'kel' }]);
    assert.ok(client.running);
    await extension.deactivate();
    assert.ok(!client.running);
  }

  // A change of any of its settings restarts the server with the new choice, one
  // restart after the other however quick the changes; another setting's
  // change does not.
  const context = await activate({ 'kel.compiler': 'kelc' });
  const changed = (key) => ({ affectsConfiguration: (section) => section === key });
  settings = { 'kel.compiler': 'kelc-proc' };
  const first = configurationListener(changed('kel.compiler'));
  const second = configurationListener(changed('kel.compiler'));
  await Promise.all([first, second]);
  settings = { 'kel.compiler': 'kelc-proc', 'kel.server.path': './kel-lsp' };
  await configurationListener(changed('kel.server.path'));
  settings = { 'kel.compiler': 'kelc-proc', 'kel.server.path': './kel-lsp', 'kel.inlayHints': false };
  await configurationListener(changed('kel.inlayHints'));
  settings = { 'kel.compiler': 'kelc-proc', 'kel.server.path': './kel-lsp', 'kel.inlayHints': false, 'kel.runSeconds': 5 };
  await configurationListener(changed('kel.runSeconds'));
  assert.strictEqual(configurationListener(changed('editor.tabSize')), undefined);
  assert.deepStrictEqual(clients.map((c) => [c.server.command, ...c.server.args, c.running]), [
    ['kel-lsp', '--compiler', 'kelc', false],
    ['kel-lsp', '--compiler', 'kelc-proc', false],
    ['kel-lsp', '--compiler', 'kelc-proc', false],
    ['./kel-lsp', '--compiler', 'kelc-proc', false],
    ['./kel-lsp', '--compiler', 'kelc-proc', false],
    ['./kel-lsp', '--compiler', 'kelc-proc', true],
  ]);
  assert.strictEqual(clients[4].options.initializationOptions.inlayHints, false);
  assert.strictEqual(clients[5].options.initializationOptions.runSeconds, 5);
  const restart = context.subscriptions.find((s) => s.name === 'kel.restartServer');
  await restart.run();
  assert.strictEqual(clients.length, 7);
  assert.deepStrictEqual(clients.map((c) => c.running), [false, false, false, false, false, false, true]);
  await extension.deactivate();

  // A server that does not start is named in the message.
  failStart = true;
  await activate({ 'kel.server.path': '/nowhere/kel-lsp' });
  assert.deepStrictEqual(errors, [
    "kel: the language server '/nowhere/kel-lsp' did not start (spawn kel-lsp ENOENT).",
  ]);
  await extension.deactivate();
  console.log(`${cases.length + 2} passed, 0 failed`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
