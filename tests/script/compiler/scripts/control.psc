// Statements: if, loops, switch, break and continue, goto and labels.

public sign(x)
{
    if (x < 0)
        return -1;
    else if (x == 0)
        return 0;
    return 1;
}
// run: sign -5 => 0 -1
// run: sign 0 => 0 0
// run: sign 9 => 0 1

public loops(n)
{
    new total = 0;
    for (new i = 0; i < n; i++)
        total += i;
    new j = 0;
    while (j < n) {
        total += 100;
        j++;
    }
    new k = 0;
    do {
        total += 10000;
        k++;
    } while (k < n);
    return total;
}
// run: loops 4 => 0 40406
// run: loops 0 => 0 10000

// continue goes to the step of a for loop
public odd_sum(n)
{
    new s = 0;
    for (new i = 0; i < n; i++) {
        if (i % 2 == 0)
            continue;
        s += i;
    }
    return s;
}
// run: odd_sum 10 => 0 25

// break and continue drop the cells of every block they leave
public blocks()
{
    new s = 0;
    for (new i = 0; i < 10; i++) {
        new a = i;
        {
            new b = a * 2;
            {
                new c[3];
                c[0] = b;
                if (c[0] > 10)
                    break;
                if (c[0] == 4)
                    continue;
                s += c[0];
            }
        }
    }
    return s;
}
// run: blocks => 0 26

public nested(n)
{
    new count = 0;
    for (new i = 0; i < n; i++)
        for (new j = 0; j < n; j++) {
            if (j > i)
                break;
            count++;
        }
    return count;
}
// run: nested 4 => 0 10

public forever()
{
    new i = 0;
    for (;;) {
        if (++i == 7)
            break;
    }
    return i;
}
// run: forever => 0 7

public pick(x)
{
    switch (x) {
        case 3: return 30;
        case 1: return 10;
        case 2, 7: return 20;
        case 10..12: return 100;
        default: return -1;
    }
    return 0;
}
// run: pick 1 => 0 10
// run: pick 2 => 0 20
// run: pick 3 => 0 30
// run: pick 7 => 0 20
// run: pick 11 => 0 100
// run: pick 13 => 0 -1

public nodefault(x)
{
    new r = 5;
    switch (x) {
        case 1:
            r = 50;
        case 2: {
            r = 60;
            r++;
        }
    }
    return r;
}
// run: nodefault 1 => 0 50
// run: nodefault 2 => 0 61
// run: nodefault 3 => 0 5

public jumps()
{
    new i = 0;
    new s = 0;
    loop:
    i++;
    {
        new inner = i * 2;
        s += inner;
        if (i < 4)
            goto loop;
    }
    return s;
}
// run: jumps => 0 20

public returns(x)
{
    if (x)
        return 1;
    else
        return 2;
}
// run: returns 0 => 0 2
// run: returns 5 => 0 1
