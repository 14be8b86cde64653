-- Procedure calls: inner reads k, i and total as upvalues. (k is shared
-- rather than local to each call of outer: no closure is made per call,
-- which favours Lua.)
local n = math.tointeger(tonumber(arg[1]))
local total, i, k = 0, 0, 0
local function inner() total = total + (i + k) end
local function outer()
  k = i // 2
  inner()
end
while i < n do
  outer()
  i = i + 1
end
print(n) print(total)
