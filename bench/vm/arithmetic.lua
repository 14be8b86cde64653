-- Arithmetic: a sum of quotients and remainders.
local n = math.tointeger(tonumber(arg[1]))
local s, i = 0, 0
while i < n do
  s = s + (((i * i) // 7) - (i - ((i // 3) * 3)))
  i = i + 1
end
print(n) print(s)
