// window.kel: the compilers built to WebAssembly, callable from script.
//
// kel.compile(program, source) -> {stdout, stderr, status}
//   program: "kelc", "kelc-proc" or "kelc-basic"; source: a string (written
//   as UTF-8) or a Uint8Array (written as is). stdout and stderr hold one
//   character per output byte (codes 0-255), so they are exact whatever the
//   program writes; status is the exit status.
// kel.exec(program, args, files) runs a program with any arguments over a
//   file system holding `files` ({path: string or bytes}).
//
// Each run instantiates a fresh module: the programs keep global state and
// may call exit(), and a new instance starts as a new process would.
(function () {
  'use strict';

  const factories = {
    'kelc': 'make_kelc',
    'kelc-proc': 'make_kelc_proc',
    'kelc-basic': 'make_kelc_basic',
  };
  const compiled = {};  // program -> promise of its WebAssembly.Module

  function wasmModule(program) {
    if (!compiled[program]) {
      compiled[program] = fetch(program + '.wasm')
        .then((response) => {
          if (!response.ok) throw new Error(program + '.wasm: ' + response.status);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
    }
    return compiled[program];
  }

  function toBytes(data) {
    return typeof data === 'string' ? new TextEncoder().encode(data) : data;
  }

  // One character per byte: exact for any output, readable for ASCII.
  function byteString(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.slice(i, i + 8192));
    }
    return text;
  }

  async function exec(program, args, files) {
    const factory = window[factories[program]];
    if (!factory) throw new Error('unknown program: ' + program);
    const module = await wasmModule(program);
    const stdout = [];
    const stderr = [];
    const instance = await factory({
      thisProgram: program,
      noInitialRun: true,
      print() {},
      printErr() {},
      // exit() unwinds to callMain, which returns the status.
      quit(status, exit) { throw exit; },
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((made) => receive(made));
        return {};
      },
      preRun: [(m) => m.FS.init(
        () => null,
        (byte) => { if (byte !== null) stdout.push(byte & 255); },
        (byte) => { if (byte !== null) stderr.push(byte & 255); })],
    });
    for (const [path, data] of Object.entries(files || {})) instance.FS.writeFile(path, toBytes(data));
    const status = instance.callMain(args);
    return { stdout: byteString(stdout), stderr: byteString(stderr), status };
  }

  function compile(program, source) {
    return exec(program, ['/program.kel'], { '/program.kel': source });
  }

  // Resolves once every compiler has been fetched and compiled.
  const ready = Promise.all(Object.keys(factories).map(wasmModule));

  window.kel = { programs: Object.keys(factories), compile, exec, ready, byteString, toBytes };
})();
