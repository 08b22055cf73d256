// "#endinput" ends the file: what follows is not read.
main() { return 7; }
// run: main => 0 7
#endinput
this is not read at all
