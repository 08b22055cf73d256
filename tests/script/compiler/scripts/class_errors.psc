// Errors of the file level: class words, blocks, names.

public static both() { return 1; }                      // message: 42
public stock other() { return 1; }                      // message: 42
{ }                                                     // message: 55
}                                                       // message: 54
public @named = 1;                                      // message: 56
new a_name_longer_than_thirty_one_characters_in_all = 1; // message: 200
#define TWICE 1
#define TWICE 2                                         // message: 201
return 5;                                               // message: 10
main()
{
    new Float:x = Float:1;
    Float:
    return _:x;
}
// message: 221 @ 15
// message: 203 @ 19
