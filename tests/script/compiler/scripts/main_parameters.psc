// "main" takes no parameters.
main(x) { return x; }                                    // message: 5
