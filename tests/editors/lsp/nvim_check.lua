-- kel-lsp in Neovim, headless: opens mistakes.kel with the server
-- attached, writes the diagnostics it receives (their messages joined, and
-- each one's line) for the shell to compare with the compiler's own, asks
-- for the hover on an undeclared name (its message's entry), jumps
-- to the definition of the innermost `a` through two levels of hiding,
-- renames it, and asks for a rename the server must refuse; then, on
-- layout.kel, asks for semantic tokens and inlay hints and formats it
-- (Neovim 0.7 shows neither tokens nor hints, so they are asked for as
-- requests), and runs it through its code lens. Any failure
-- is written to KEL_WORK/failures; the shell test reads it.
-- Works with Neovim 0.7 (vim.lsp.start_client) and later.
local work = os.getenv('KEL_WORK')
local failures = {}
local function check(ok, what)
  if not ok then table.insert(failures, what) end
end
local function write(name, text)
  local file = assert(io.open(work .. '/' .. name, 'wb'))
  file:write(text)
  file:close()
end

vim.cmd('edit ' .. work .. '/mistakes.kel')
local buf = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({ name = 'kel-lsp', cmd = { os.getenv('KEL_LSP') }, root_dir = work })
check(client ~= nil, 'the server did not start')
vim.lsp.buf_attach_client(buf, client)

-- Diagnostics, in the order the server sent them.
check(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20), 'no diagnostics came')
local joined, lines = {}, {}
for _, d in ipairs(vim.diagnostic.get(buf)) do
  table.insert(joined, d.message)
  table.insert(lines, (d.lnum + 1) .. ' ' .. (d.col + 1) .. ' ' .. d.message:gsub('\n', ' '):gsub('^ +', ''):gsub(' +$', ''))
end
write('diagnostics', table.concat(joined))
write('diagnostic-lines', table.concat(lines, '\n') .. '\n')

-- Hover on the undeclared z: the entry of its message in the index of
-- messages, as kelrun --why not-declared prints it.
local hovered = vim.lsp.buf_request_sync(buf, 'textDocument/hover',
  { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = 6, character = 27 } }, 5000) or {}
local shown = ((hovered[client] or {}).result or {}).contents or {}
check(type(shown.value) == 'string' and shown.value:find('not-declared: ERROR (line <line>): <name> is not declared', 1, true) ~= nil,
  'hover on z did not give the entry of not-declared: ' .. vim.inspect(shown))

-- Definition: the `a` of `y := a + z` is q's, which hides p's and the
-- main block's.
vim.api.nvim_win_set_cursor(0, { 7, 23 })
vim.lsp.buf.definition()
check(vim.wait(5000, function() return vim.api.nvim_win_get_cursor(0)[1] == 6 end, 20), 'definition did not jump')
local at = vim.api.nvim_win_get_cursor(0)
check(at[1] == 6 and at[2] == 8, 'definition went to ' .. at[1] .. ':' .. at[2] .. ', not 6:8')

-- Rename q's `a`: its declaration and its two uses, nothing else.
vim.lsp.buf.rename('inner')
check(vim.wait(5000, function() return vim.fn.getline(6):find('inner') ~= nil end, 20), 'rename changed nothing')
write('renamed', table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), '\n') .. '\n')

-- The main block's `a` renamed to x would take the use of the header's x
-- in q: refused, and the buffer stays as it is.
local before = table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), '\n')
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = 1, character = 4 },
  newName = 'x',
}
local answers = vim.lsp.buf_request_sync(buf, 'textDocument/rename', params, 5000) or {}
local answer = answers[client] or {}
check(answer.error ~= nil and answer.error.message == "The use of 'x' on line 7 would then refer to the renamed declaration.",
  'the rename to x was not refused as expected: ' .. vim.inspect(answer))
check(table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), '\n') == before, 'a refused rename changed the buffer')

-- layout.kel, a clean source: its semantic tokens and inlay hints, and
-- formatting, which must give kelfmt's text (the shell compares it).
vim.cmd('edit ' .. work .. '/layout.kel')
local layout = vim.api.nvim_get_current_buf()
vim.lsp.buf_attach_client(layout, client)
local doc = { uri = vim.uri_from_bufnr(layout) }
local function ask(method, extra)
  local p = vim.tbl_extend('force', { textDocument = doc }, extra or {})
  local got = vim.lsp.buf_request_sync(layout, method, p, 5000) or {}
  return (got[client] or {}).result
end
local tokens = ask('textDocument/semanticTokens/full')
check(tokens ~= nil and #tokens.data % 5 == 0 and #tokens.data > 0, 'no semantic tokens: ' .. vim.inspect(tokens))
if tokens then
  -- in/out, a keyword, then x, the header's: a parameter where it is declared.
  check(vim.deep_equal({ unpack(tokens.data, 1, 10) }, { 0, 0, 6, 0, 0, 0, 7, 1, 4, 9 }),
    'semantic tokens begin ' .. vim.inspect({ unpack(tokens.data, 1, 10) }))
end
local hints = ask('textDocument/inlayHint', { range = { start = { line = 0, character = 0 }, ['end'] = { line = 4, character = 0 } } })
local labels = {}
for _, h in ipairs(hints or {}) do table.insert(labels, h.label) end
write('inlay-hints', table.concat(labels, ' ') .. '\n')
if vim.lsp.buf.format then vim.lsp.buf.format({ async = false }) else vim.lsp.buf.formatting_sync(nil, 5000) end
write('formatted', table.concat(vim.api.nvim_buf_get_lines(layout, 0, -1, false), '\n') .. '\n')

-- The code lenses: Run (no cases beside layout.kel), whose command runs
-- kelrun off the request loop; its title then shows the result.
local function titles()
  local lenses = ask('textDocument/codeLens') or {}
  local shown = {}
  for _, l in ipairs(lenses) do table.insert(shown, l.command.title) end
  return table.concat(shown, ' | ')
end
local before_run = titles()
ask('workspace/executeCommand', { command = 'kel.run', arguments = { doc.uri } })
vim.wait(10000, function() return titles() ~= before_run end, 50)
write('lenses', before_run .. '\n' .. titles() .. '\n')

vim.lsp.stop_client(client)
vim.wait(2000, function() return vim.lsp.get_client_by_id(client) == nil end, 20)
write('failures', table.concat(failures, '\n'))
vim.cmd('qall!')
