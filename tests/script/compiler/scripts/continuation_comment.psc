// A "//" comment on a line continued from the one before.
main() { return 1 + \
   2; } // a comment                                     // message: 49
