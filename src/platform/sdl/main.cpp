// Placeholder entry point; replaced by the client's start-up.
int main() { return 0; }
