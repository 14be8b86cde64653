// kel (this module's export): the compilers built to WebAssembly, callable
// from script. The Emscripten modules are classic scripts loaded before it,
// each defining its factory (make_kelc, ...) as a global.
//
// kel.compile(program, source) -> {stdout, stderr, status}
//   program: "kelc", "kelc-proc" or "kelc-basic"; source: a string (written
//   as UTF-8) or a Uint8Array (written as is). stdout and stderr hold one
//   character per output byte (codes 0-255), so they are exact whatever the
//   program writes; status is the exit status.
// kel.debug(asm, values, maxSteps) -> a debugger: {state, step(),
//   runToLine(line), run()}, each giving the machine's state (status, line,
//   instruction, steps, stack, frames with their variables, the main
//   block's variables, error). The page runs every program this way: Run
//   is run() to the end, its results the root frame's variables, which
//   are what kelvm writes after a halt (decimal strings, 64-bit exact).
// kel.debugSource(program, source, values, maxSteps) -> the same debugger
//   on what the compiler makes of the source, seen in source terms: the
//   state adds the token of the next instruction, each frame's name and
//   variable names and, after a stop, kelrun's report; stepLine(kind)
//   steps by source lines ('into', 'over' or 'out') and
//   runToSourceLine(line) runs to a source line.
// kel.describe(program, source, withMessages) -> the description of the compile (JSON
//   of describe/description_json.h, parsed): the program text, the token
//   each of its lines comes from, blocks, declarations, names; and, with
//   withMessages, as `messages`, what kelrun writes around the diagnostics: each one's
//   entry in the index of messages (`codes`, `entries`), the notes under
//   a syntax error and the grouping warnings (web/debugger.cpp).
// kel.format(source) -> kelfmt's layout of the source: {formatted: true,
//   text} or, for a source with a lexical or syntax error, {formatted:
//   false, messages} with the compiler's messages.
// kel.exec(program, args, files) runs a program with any arguments over a
//   file system holding `files` ({path: string or bytes}).
//
// kel.programs: the compilers, in the order tools list them, from their
//   one list (driver/compilers.h), which compilers.js holds.
//
// Each run instantiates a fresh module: the programs keep global state and
// may call exit(), and a new instance starts as a new process would.
const compilers = window.kelCompilers;
const modules = [...compilers, 'kelvm-debugger'];
const compiled = {};  // program -> promise of its WebAssembly.Module

// A program's module defines its factory as make_<program>, '-' written
// '_' (web/wasm.cmake names them so).
function factoryName(program) {
  return 'make_' + program.replaceAll('-', '_');
}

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

// A fresh instance of a program's module; its standard output and error
// bytes go to the arrays given.
async function instantiate(program, stdout, stderr) {
  const factory = modules.includes(program) ? window[factoryName(program)] : undefined;
  if (!factory) throw new Error('unknown program: ' + program);
  const module = await wasmModule(program);
  return factory({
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
}

async function exec(program, args, files) {
  const stdout = [];
  const stderr = [];
  const instance = await instantiate(program, stdout, stderr);
  for (const [path, data] of Object.entries(files || {})) instance.FS.writeFile(path, toBytes(data));
  const status = instance.callMain(args);
  return { stdout: byteString(stdout), stderr: byteString(stderr), status };
}

function compile(program, source) {
  return exec(program, ['/program.kel'], { '/program.kel': source });
}

// Calls an exported function of a debugger instance that answers JSON.
function caller(instance) {
  return (name, types = [], args = []) => JSON.parse(instance.ccall(name, 'string', types, args));
}

// Calls `name` with the bytes of `data` as a pointer and a length in
// front of the other arguments.
function callWithBytes(instance, name, data, types = [], args = [], before = [], beforeTypes = []) {
  const bytes = toBytes(data);
  const pointer = instance._malloc(bytes.length + 1);
  instance.HEAPU8.set(bytes, pointer);
  try {
    return caller(instance)(name, [...beforeTypes, 'number', 'number', ...types],
      [...before, pointer, bytes.length, ...args]);
  } finally {
    instance._free(pointer);
  }
}

const LINE_STEPS = { into: 0, over: 1, out: 2 };

function debugger_(instance, loaded) {
  const call = caller(instance);
  return {
    state: loaded,
    step() { return (this.state = call('debugger_step')); },
    runToLine(line) { return (this.state = call('debugger_run_to_line', ['number'], [line])); },
    run() { return (this.state = call('debugger_run')); },
    stepLine(kind) { return (this.state = call('debugger_step_line', ['number'], [LINE_STEPS[kind]])); },
    runToSourceLine(line) { return (this.state = call('debugger_run_to_source_line', ['number'], [line])); },
  };
}

async function debug(asm, values = [], maxSteps = 0) {
  const instance = await instantiate('kelvm-debugger', [], []);
  return debugger_(instance, callWithBytes(instance, 'debugger_load', asm, ['string', 'number'],
    [values.map(String).join(' '), maxSteps || 0]));
}

async function debugSource(program, source, values = [], maxSteps = 0) {
  const instance = await instantiate('kelvm-debugger', [], []);
  return debugger_(instance, callWithBytes(instance, 'debugger_load_source', source, ['string', 'number'],
    [values.map(String).join(' '), maxSteps || 0], [program], ['string']));
}

// One instance describes every compile: describe() resets the compilers'
// state each time, and nothing it does can end the instance.
let describer = null;
async function describe(program, source, withMessages = false) {
  describer = describer || instantiate('kelvm-debugger', [], []);
  const instance = await describer;
  const description = callWithBytes(instance, 'debugger_describe', source, [], [], [program], ['string']);
  if (withMessages) description.messages = caller(instance)('debugger_messages');
  return description;
}

// The describer's instance formats too: formatting compiles through the
// same recording build.
async function format(source) {
  describer = describer || instantiate('kelvm-debugger', [], []);
  return callWithBytes(await describer, 'formatter_format', source);
}

// Resolves once every program has been fetched and compiled.
const ready = Promise.all(modules.map(wasmModule));

export const kel = { programs: compilers, compile, debug, debugSource, describe, format, exec, ready, byteString, toBytes };
