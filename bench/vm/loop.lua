-- Counting: the loop alone.
local n = math.tointeger(tonumber(arg[1]))
local i = 0
while i < n do i = i + 1 end
print(n) print(i)
