"""Handler modules of the fake site: each defines register(router)."""
