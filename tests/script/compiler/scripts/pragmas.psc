// Pragmas: packed strings, the control character, the tab size.
#pragma pack 1
new packed[] = "abcdefgh";
#pragma pack 0
new unpacked[] = "ab";
#pragma ctrlchar '\'
new escaped[] = "a\nb";
#pragma ctrlchar '^'
#pragma tabsize 0
public sizes() { return sizeof packed * 100 + sizeof unpacked * 10 + sizeof escaped + packed[2] - unpacked[2]; }
// run: sizes => 0 334
public second() { return escaped[1]; }
// run: second => 0 10
public loose()
{
    new x = 1;
       x++;
    return x;
}
// run: loose => 0 2
