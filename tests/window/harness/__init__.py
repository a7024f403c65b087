"""The window tests' harness: display servers, the program under test, and
what a test looks at (windows, screenshots, pixels)."""
