Content-Length: 245

{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///f.kel","languageId":"kel","version":1,"text":"in/out x;\nvar a, a;\nproc p;\n  var a;\n  begin a := y + 1 * (2 <= a) end;\nbegin x := 1 ? 2; p() end.\n"}}}Content-Length: 146

{"jsonrpc":"2.0","id":2,"method":"textDocument/definition","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 146

{"jsonrpc":"2.0","id":3,"method":"textDocument/references","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 153

{"jsonrpc":"2.0","id":4,"method":"textDocument/documentHighlight","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 141

{"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 149

{"jsonrpc":"2.0","id":6,"method":"textDocument/prepareRename","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 150

{"jsonrpc":"2.0","id":7,"method":"textDocument/documentSymbol","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 146

{"jsonrpc":"2.0","id":8,"method":"textDocument/completion","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 148

{"jsonrpc":"2.0","id":9,"method":"textDocument/foldingRange","params":{"position":{"line":4,"character":10},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 215

{"jsonrpc":"2.0","id":10,"method":"textDocument/codeAction","params":{"range":{"start":{"line":4,"character":10},"end":{"line":4,"character":10}},"context":{"diagnostics":[]},"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 157

{"jsonrpc":"2.0","id":20,"method":"textDocument/rename","params":{"position":{"line":4,"character":10},"newName":"b","textDocument":{"uri":"file:///f.kel"}}}Content-Length: 230

{"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///f.kel","version":2},"contentChanges":[{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":3}},"text":"const k = 1;"}]}}Content-Length: 100

{"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///f.kel"}}}Content-Length: 59

{"jsonrpc":"2.0","id":21,"method":"shutdown","params":null}
