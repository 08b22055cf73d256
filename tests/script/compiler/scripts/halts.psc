// exit and sleep stop the machine; sleep can be continued.
public quit() { exit; }
// run: quit => 1 0
public quit_value() { exit 7; }
// run: quit_value => 1 7
public napping()
{
    new x = 5;
    sleep x;
    return x + 1;
}
// run: napping => 12 5
// run: continue => 0 6
public checked(x)
{
    assert x > 2;
    return x;
}
// run: checked 3 => 0 3
// run: checked 2 => 2 0
