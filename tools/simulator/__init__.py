"""The parts of the simulated router (tools/simulated_router.py): one module a face."""
