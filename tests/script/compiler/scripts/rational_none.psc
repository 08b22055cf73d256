// Without "#pragma rational" a rational literal is an error.
main() { return 1.5; }                                   // message: 70
