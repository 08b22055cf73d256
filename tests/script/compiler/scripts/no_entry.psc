// Without a public function and without "main" there is no entry point.
helper() { return 1; }
// message: 203 @ 4
// message: 13 @ 4
