#!/usr/bin/env python3
"""The language server's cost on a large document, beside kelc on the same text.

    bench/lsp.py [LINES ...]            # default: 10000 50000
    BUILDS="build-old build-bench" bench/lsp.py 50000
    CALLGRIND=0 bench/lsp.py 50000      # times only

The document has about LINES lines, each block a few assignments to one
variable `a`, so that `a` is used about LINES times. Each build directory
needs kel-lsp and kelc (and bench/kelc-measure in the first). A row gives,
for one build and size: the time of the first request after the open
(which makes the whole description: a change only checks the text), of
references and of rename of `a` after it (the answer read whole), of a
didChange to its diagnostics, and of a kelc run on the same text; the
server's peak memory over the document; and, with callgrind, the
instructions of references and rename per location, of the didChange and
of the first request beside kelc's (each the difference of two sessions,
one with and one without the request). See bench/README.md.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILDS = os.environ.get('BUILDS', os.path.join(ROOT, 'build-bench')).split()
CALLGRIND = os.environ.get('CALLGRIND', '1') == '1'
URI = 'file:///bench/large.kel'


def document(lines):
    # Blocks of 8 assignments (10 lines with their begin and end), 40 of
    # them a group, 10 groups a part, the parts listed: every list of the
    # grammar is right-recursive, so none is long.
    inner = '      begin\n' + ';\n'.join(['        a := a + 1'] * 8) + '\n      end'
    group = '    begin\n' + ';\n'.join([inner] * 40) + '\n    end'
    part = '  begin\n' + ';\n'.join([group] * 10) + '\n  end'
    return 'in/out x;\nvar a;\nbegin\n' + ';\n'.join([part] * max(1, round(lines / 4022))) + '\nend.\n'


def frame(message):
    body = json.dumps(message).encode()
    return b'Content-Length: %d\r\n\r\n' % len(body) + body


def messages(text, asks):
    out = [{'jsonrpc': '2.0', 'id': 1, 'method': 'initialize', 'params': {'capabilities': {}}},
           {'jsonrpc': '2.0', 'method': 'initialized', 'params': {}},
           {'jsonrpc': '2.0', 'method': 'textDocument/didOpen',
            'params': {'textDocument': {'uri': URI, 'languageId': 'kel', 'version': 1, 'text': text}}}]
    at = {'textDocument': {'uri': URI}, 'position': {'line': 1, 'character': 4}}
    for n, ask in enumerate(asks):
        if ask == 'references':
            out.append({'jsonrpc': '2.0', 'id': 10 + n, 'method': 'textDocument/references',
                        'params': dict(at, context={'includeDeclaration': True})})
        elif ask == 'rename':
            out.append({'jsonrpc': '2.0', 'id': 10 + n, 'method': 'textDocument/rename', 'params': dict(at, newName='b')})
        elif ask == 'first':
            # The first request after a change makes the whole description
            # (the change itself only checks the text): a prepareRename,
            # whose own answer is one range.
            out.append({'jsonrpc': '2.0', 'id': 10 + n, 'method': 'textDocument/prepareRename', 'params': at})
        elif ask == 'change':
            out.append({'jsonrpc': '2.0', 'method': 'textDocument/didChange',
                        'params': {'textDocument': {'uri': URI, 'version': 2 + n},
                                   'contentChanges': [{'text': text.replace('x;', 'x ;', 1)}]}})
    out += [{'jsonrpc': '2.0', 'id': 99, 'method': 'shutdown'}, {'jsonrpc': '2.0', 'method': 'exit'}]
    return out


def read_message(stream):
    """The next message's body, as bytes."""
    length = 0
    while True:
        line = stream.readline()
        if line in (b'\r\n', b''):
            break
        if line.lower().startswith(b'content-length:'):
            length = int(line.split(b':')[1])
    return stream.read(length)


def timed_session(build, text):
    """Times of references, rename and a change's diagnostics; peak KiB."""
    server = subprocess.Popen([os.path.join(build, 'kel-lsp')], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    all_messages = messages(text, ['first', 'references', 'rename', 'change'])
    times = {}

    def send(message):
        server.stdin.write(frame(message))
        server.stdin.flush()

    # The answers come in order: each request's is the next message, and
    # a change's diagnostics the next after it. Only the headers are read
    # here, so the time is the server's.
    def until(test):
        while True:
            m = read_message(server.stdout)
            if test(m):
                return m

    def is_diagnostics(m):
        return b'"method":"textDocument/publishDiagnostics"' in m[:200]

    for m in all_messages[:3]:
        send(m)
    until(is_diagnostics)
    for name, m in zip(['first', 'references', 'rename', 'change'], all_messages[3:7]):
        started = time.perf_counter()
        send(m)
        if name == 'change':
            until(is_diagnostics)
        else:
            answer = until(lambda r: True)
            if name == 'references':
                times['locations'] = answer.count(b'"uri"')
        times[name] = time.perf_counter() - started
    for m in all_messages[7:]:
        send(m)
    server.stdin.close()
    server.stdout.read()
    _, _, usage = os.wait4(server.pid, 0)
    times['peak'] = usage.ru_maxrss
    return times


def instructions(command, stdin_bytes):
    result = subprocess.run(['valgrind', '--tool=callgrind', '--callgrind-out-file=/dev/null'] + command,
                            input=stdin_bytes, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = re.search(rb'Collected : (\d+)', result.stderr)
    return int(found.group(1))


def session_bytes(text, asks):
    return b''.join(frame(m) for m in messages(text, asks))


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [10000, 50000]
    print('| lines (KB) | build | locations | first request ms | references ms | rename ms | change ms | kelc ms '
          '| peak / document | references Ir/location | rename Ir/location | change Ir / kelc Ir '
          '| first request Ir / kelc Ir |')
    print('|---|---|---|---|---|---|---|---|---|---|---|---|---|')
    for lines in sizes:
        text = document(lines)
        with tempfile.NamedTemporaryFile('w', suffix='.kel') as source:
            source.write(text)
            source.flush()
            for build in BUILDS:
                t = timed_session(build, text)
                measure = subprocess.run([os.path.join(BUILDS[0], 'bench', 'kelc-measure'), '-n', '10',
                                          os.path.join(build, 'kelc'), source.name],
                                         capture_output=True, text=True).stdout.split()
                kelc_ms = float(measure[3]) / 10 * 1000
                row = [f'{text.count(chr(10))} ({len(text) / 1024:.0f})', os.path.basename(build), str(t['locations']),
                       f"{t['first'] * 1000:.1f}", f"{t['references'] * 1000:.1f}", f"{t['rename'] * 1000:.1f}",
                       f"{t['change'] * 1000:.1f}",
                       f'{kelc_ms:.1f}', f"{t['peak'] * 1024 / len(text):.0f}"]
                if CALLGRIND:
                    lsp = [os.path.join(build, 'kel-lsp')]
                    opened = instructions(lsp, session_bytes(text, []))
                    base = instructions(lsp, session_bytes(text, ['first']))
                    refs = instructions(lsp, session_bytes(text, ['first', 'references'])) - base
                    ren = instructions(lsp, session_bytes(text, ['first', 'rename'])) - base
                    change = instructions(lsp, session_bytes(text, ['change'])) - opened
                    kelc = instructions([os.path.join(build, 'kelc'), source.name], b'')
                    row += [f"{refs / t['locations']:.0f}", f"{ren / t['locations']:.0f}", f'{change / kelc:.1f}',
                            f'{(base - opened) / kelc:.1f}']
                else:
                    row += ['-', '-', '-', '-']
                print('| ' + ' | '.join(row) + ' |', flush=True)


if __name__ == "__main__":
    main()
