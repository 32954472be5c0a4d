// Placeholder until the application shell replaces it.
export default function App() {
  return <main className="p-8">RiVu Vellora</main>;
}
