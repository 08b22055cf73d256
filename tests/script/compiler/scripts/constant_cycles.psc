// Constant definitions that lead back to themselves are errors, however many
// definitions the circle passes through; the name that closes it is reported.
#define SELF SELF                                        // message: 17
#define PING PONG                                        // message: 17
#define PONG PING
const FIRST = SECOND + 1;                                // message: 17
const SECOND = THIRD * 2;                                // message: 17
const THIRD = FIRST;
enum { LOW = HIGH, HIGH = LOW }                          // message: 17

main() { return SELF + PING + PONG + FIRST + LOW + HIGH; }
