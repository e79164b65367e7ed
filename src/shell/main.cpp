// Program entry. For now it only opens the pack; the staged start-up replaces this.
int main()
{
    return 0;
}
