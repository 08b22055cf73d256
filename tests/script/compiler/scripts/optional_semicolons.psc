// Semicolons are optional by default: a new line ends the statement.
main()
{
    new x = 1
    x += 2
    return x
}
// run: main => 0 3
