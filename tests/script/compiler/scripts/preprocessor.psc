// Directives: #define, #if, #else, #endif, #assert, #emit; comments.

#define N 5
#define M
#define TWICE N * 2

#if N == 5
public taken() { return 1; }
#else
public taken() { return 2; }
#endif
// run: taken => 0 1

#if 0
public skipped() { return 1; }
#else
public skipped() { return 2; }
#endif
// run: skipped => 0 2

#if defined N
#if M
public nested() { return 1; }
#else
#if 1
public nested() { return 2; }
#endif
#endif
#endif
// run: nested => 0 2

public defines() { return N * 100 + M * 10 + TWICE; }
// run: defines => 0 510

#assert N == 5

/* a comment
   over lines */ public comments() { return 3; /* inside */ } // at the end
// run: comments => 0 3

public emitted()
{
    new x = 4;
    #emit load.s.pri x
    #emit smul.c 10
    #emit stor.s.pri x
    return x;
}
// run: emitted => 0 40

/* a comment /* holding a second opening */         // message: 216
#assert N == 6                                      // message: 7
#else                                               // message: 26
#endif                                              // message: 26
#if 1
#else
#else                                               // message: 60
#endif
#define 5 6                                         // message: 20
#undef X                                            // message: 31
#define X 3 )                                       // message: 38
#pragma nonsense                                    // message: 207
#define cellbits 64                                 // message: 21
