// Arrays of one and two dimensions, their initialisers, sizes and bounds.

new zeros[10];
new table[3][] = { { 1, 2 }, { 3, 4, 5 }, { 6 } };
new grid[2][3];
new text[] = "abc";
new packed[] = !"hello";

public global_array()
{
    for (new i = 0; i < sizeof zeros; i++)
        zeros[i] = i * i;
    return zeros[9] + zeros[3];
}
// run: global_array => 0 90

public two_dimensions() { return table[1][2] * 100 + table[2][0] * 10 + table[0][1]; }
// run: two_dimensions => 0 562

public sizes() { return sizeof table * 100 + sizeof table[] * 10 + sizeof zeros; }
// run: sizes => 0 340

public rows(r, c)
{
    for (new i = 0; i < 2; i++)
        for (new j = 0; j < 3; j++)
            grid[i][j] = i * 10 + j;
    return grid[r][c];
}
// run: rows 1 2 => 0 12
// run: rows 0 1 => 0 1
// run: rows 2 0 => 4 0
// run: rows 0 3 => 4 0

public strings() { return text[0] + text[3] + sizeof text * 1000; }
// run: strings => 0 4097

public characters(i) { return packed{i}; }
// run: characters 0 => 0 104
// run: characters 4 => 0 111
// run: characters 5 => 0 0
// run: characters 8 => 4 0

public change_characters()
{
    new word[] = !"cat";
    word{0} = 'b';
    word{2}++;
    return word{0} * 1000 + word{2};
}
// run: change_characters => 0 98117

public locals()
{
    new a[4] = { 1, 2, 3, 4 };
    new b[4] = { 7, 7, 7, 7 };
    new c[2][2] = { { 1, 2 }, { 3, 4 } };
    new d[5];
    return a[3] * 1000 + b[2] * 100 + c[1][0] * 10 + d[4];
}
// run: locals => 0 4730

public copy()
{
    new a[3] = { 4, 5, 6 };
    new b[3];
    b = a;
    return b[0] * 100 + b[1] * 10 + b[2];
}
// run: copy => 0 456

public static_local()
{
    static calls;
    static list[3] = { 1, 2, 3 };
    calls++;
    list[0] += 10;
    return calls * 100 + list[0];
}
// run: static_local => 0 111
// run: static_local => 0 221

// a computed index is checked against the last cell: "bounds 9" for 10 cells
public index(i) { return zeros[i]; }
// run: index 9 => 0 81
// run: index 10 => 4 0
// run: index -1 => 4 0

