// Linked with every object of the platform layer and the core runtime and
// nothing else: the link succeeds only while neither refers to a layer above.
int main() { return 0; }
