// Starts kel-lsp, the kel language server, for the kel sources open in the
// editor, and again when its settings change. Everything it offers
// (formatting with kelfmt's text, semantic tokens, inlay hints) comes
// through the language client as the server's capabilities say.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;
// Starts and stops one after another: two quick changes of setting must not
// leave two servers running.
let queue = Promise.resolve();

function queued(step) {
  queue = queue.then(step);
  return queue;
}

// The server's command line: kel.server.path, then --compiler NAME unless
// kel.compiler is auto. The server speaks on standard input and output.
function serverCommand(settings) {
  const compiler = settings.get('compiler') || 'auto';
  return {
    command: settings.get('server.path') || 'kel-lsp',
    args: compiler === 'auto' ? [] : ['--compiler', compiler],
  };
}

async function start() {
  const settings = vscode.workspace.getConfiguration('kel');
  client = new LanguageClient('kel', 'kel language server', serverCommand(settings), {
    documentSelector: [{ language: 'kel' }],
    // The same choice for a server that reads it here rather than from
    // its arguments.
    initializationOptions: {
      compiler: settings.get('compiler') || 'auto',
      inlayHints: settings.get('inlayHints') !== false,
      // The code lenses Run and Run cases: which kelrun, and for how long.
      kelrun: settings.get('kelrun') || '',
      runSeconds: settings.get('runSeconds') || 10,
    },
  });
  try {
    await client.start();
  } catch (error) {
    const { command } = serverCommand(settings);
    vscode.window.showErrorMessage(`kel: the language server '${command}' did not start (${error.message || error}).`);
  }
}

async function stop() {
  if (client === undefined) return;
  const running = client;
  client = undefined;
  try {
    await running.stop();
  } catch {
    // A server that never started cannot be stopped; nothing is left to do.
  }
}

function restart() {
  return queued(async () => {
    await stop();
    await start();
  });
}

function activate(context) {
  context.subscriptions.push(
    vscode.commands.registerCommand('kel.restartServer', restart),
    vscode.workspace.onDidChangeConfiguration((change) => {
      const affects = ['kel.server.path', 'kel.compiler', 'kel.inlayHints', 'kel.kelrun', 'kel.runSeconds'];
      if (affects.some((setting) => change.affectsConfiguration(setting))) {
        return restart();
      }
      return undefined;
    }),
  );
  return queued(start);
}

function deactivate() {
  return queued(stop);
}

module.exports = { activate, deactivate };
