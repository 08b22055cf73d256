-- Recursive Fibonacci of 32; prints the result and the seconds taken.
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local start = os.clock()
local result = fib(32)
print(result, os.clock() - start)
