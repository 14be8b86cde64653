-- The vim syntax files (editors/vim/) in Neovim, run by vim_test.sh:
-- every byte of every span kel-token-spans wrote for WORK_DIR/*.kel must
-- lie in a syntax item of its token's class, and a compiled program gets
-- the assembly's items. Reports each fault and the count of checks.
local work = vim.env.KEL_WORK
local failures, checked = {}, 0

local function fail(where, message)
  table.insert(failures, where .. ': ' .. message)
end

-- The class a syntax item's name tells, by its prefix.
local item_classes = {
  { 'kelKeyword', 'keyword' }, { 'kelOperator', 'operator' }, { 'kelNumber', 'number' },
  { 'kelName', 'identifier' }, { 'kelCall', 'identifier' }, { 'kelProcName', 'identifier' },
  { 'kelComment', 'comment' }, { 'kelTodo', 'comment' }, { 'kelError', 'error' },
  { 'kelDelimiter', 'punctuation' },
}
local token_classes = {
  keyword = 'INOUT VAR CONST PROC BEGN END IF THEN ELSE WHILE DO',
  operator = 'ASSIGN ADD SUB MUL DIV EQ NEQ GE GT LE LT OR AND NOT',
  punctuation = 'OPEN CLOSE SEMICOLON DOT COMMA',
  number = 'NUM', identifier = 'ID', comment = 'COMMENT', blank = 'BLANK', error = 'ERROR',
}
local class_of_token = {}
for class, names in pairs(token_classes) do
  for name in names:gmatch('%S+') do class_of_token[name] = class end
end

local function item_at(line, col)
  return vim.fn.synIDattr(vim.fn.synID(line, col, 1), 'name')
end

local function class_at(line, col)
  local item = item_at(line, col)
  if item == '' then return 'blank' end
  for _, pair in ipairs(item_classes) do
    if item:sub(1, #pair[1]) == pair[1] then return pair[2] end
  end
  return item
end

local function check_source(path)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local name = vim.fn.fnamemodify(path, ':t')
  if vim.bo.filetype ~= 'kel' then return fail(name, 'file type ' .. vim.bo.filetype) end
  for span in io.lines(path .. '.spans') do
    local line, col, length, token = span:match('^(%d+) (%d+) (%d+) (%S+)$')
    line, col, length = tonumber(line), tonumber(col), tonumber(length)
    local want = class_of_token[token]
    local where = ('%s:%d:%d %s'):format(name, line, col, token)
    for _ = 1, length do
      if col > #vim.fn.getline(line) then
        line, col = line + 1, 1 -- the newline
      else
        local got = class_at(line, col)
        if got ~= want then
          fail(where, ('%s (%s), not %s'):format(got, item_at(line, col), want))
          break
        end
        col = col + 1
      end
    end
    checked = checked + 1
  end
end

-- A compiled program, whatever its name: line, column, item.
local assembly_items = {
  { 1, 2, 'kelasmControl' }, { 1, 7, 'kelasmTarget' }, { 1, 14, 'kelasmNumber' }, { 1, 16, 'kelasmNumber' },
  { 2, 2, 'kelasmControl' }, { 2, 6, 'kelasmNumber' }, { 3, 1, 'kelasmLabel' }, { 5, 2, 'kelasmMemory' },
  { 5, 7, 'kelasmNumber' }, { 7, 2, 'kelasmOperator' }, { 8, 2, 'kelasmControl' }, { 8, 9, 'kelasmTarget' },
}

local function check_assembly(path)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  if vim.bo.filetype ~= 'kelasm' then return fail(path, 'file type ' .. vim.bo.filetype) end
  for _, want in ipairs(assembly_items) do
    local got = item_at(want[1], want[2])
    if got ~= want[3] then fail(('%s:%d:%d'):format(path, want[1], want[2]), got .. ', not ' .. want[3]) end
    checked = checked + 1
  end
end

for _, path in ipairs(vim.fn.glob(work .. '/*.kel', false, true)) do check_source(path) end
check_assembly(work .. '/gcd.s')
for i = 1, math.min(#failures, 40) do io.stdout:write(failures[i], '\n') end
io.stdout:write(('%d spans and assembly places checked\n'):format(checked))
vim.cmd(#failures == 0 and 'qall!' or 'cquit 1')
