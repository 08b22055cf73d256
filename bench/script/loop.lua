-- Sums (i * i) % 7 for i below 50,000,000; prints the sum and the seconds
-- taken. Lua's integers have 64 bits; the script machine's cells have 32, so
-- there i * i wraps and the sum differs.
local start = os.clock()
local sum = 0
for i = 0, 49999999 do
  sum = sum + (i * i) % 7
end
print(sum, os.clock() - start)
