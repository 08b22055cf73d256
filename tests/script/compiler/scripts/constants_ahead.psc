// A constant may be defined from one further on, and redefined from its own
// earlier value.
const AHEAD = LATER + 1;
const LATER = 2;
#define STEP 1
#define STEP STEP + 1                                    // message: 201
public ahead() { return AHEAD * 10 + STEP; }             // run: ahead => 0 32
