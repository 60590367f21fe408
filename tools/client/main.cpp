#include <cstdio>

int main() {
    std::puts("qx_client: the client core is built; no main job is wired in yet.");
    return 0;
}
