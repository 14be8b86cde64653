-- Nested loops: the pairs (i, j) below n whose sum is even.
local n = math.tointeger(tonumber(arg[1]))
local count, i = 0, 0
while i < n do
  local j = 0
  while j < n do
    if (((i + j) // 2) * 2) == (i + j) then count = count + 1 end
    j = j + 1
  end
  i = i + 1
end
print(n) print(count)
