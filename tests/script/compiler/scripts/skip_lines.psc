this first line is not script text and "-s1" skips it
// options: -s1
main() { return 8; }
// run: main => 0 8
