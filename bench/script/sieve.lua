-- Sieve of Eratosthenes up to 2,000,000, five times; prints the number of
-- primes and the seconds taken.
local N = 2000000

local function sieve(n)
  local flags = {}
  for i = 0, n do flags[i] = true end
  local count = 0
  for i = 2, n do
    if flags[i] then
      count = count + 1
      if i <= 1414 then
        for j = i * i, n, i do flags[j] = false end
      end
    end
  end
  return count
end

local start = os.clock()
local count
for _ = 1, 5 do count = sieve(N) end
print(count, os.clock() - start)
